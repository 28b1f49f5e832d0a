/*
 * Builds a log message from a format and its arguments, then hands the finished text to the
 * subclass's write. Redaction is done in render, before write, so a writer never receives a
 * private argument's text.
 */
#include "platform/foundation/logger.h"

#include <QDebug>
#include <utility>

namespace brisvel::platform {

namespace {
constexpr QStringView kPublicPlaceholder = u"%{public}s";
constexpr QStringView kPrivatePlaceholder = u"%{private}s";
constexpr QStringView kRedacted = u"<private>";
} // namespace

Logger::Logger(QString subsystem, QString category)
    : m_subsystem(std::move(subsystem)), m_category(std::move(category)) {}

Logger::~Logger() = default;

void Logger::error(QStringView format, const QStringList& arguments) {
    write(Level::error, render(format, arguments));
}

QString Logger::render(QStringView format, const QStringList& arguments) {
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const QStringView rest = format.mid(i);
        if (rest.startsWith(kPublicPlaceholder)) {
            if (next < arguments.size()) {
                // The inserted text is not scanned again, so a placeholder inside an argument
                // stays as it is.
                out += arguments.at(next);
            }
            ++next;
            i += kPublicPlaceholder.size();
        } else if (rest.startsWith(kPrivatePlaceholder)) {
            if (next < arguments.size()) {
                out += kRedacted;
            }
            // Skips the hidden argument so later placeholders keep their own: "%{private}s
            // %{public}s" with "x" and "7" gives "<private> 7".
            ++next;
            i += kPrivatePlaceholder.size();
        } else {
            out += format.at(i);
            ++i;
        }
    }
    return out;
}

// The name is initialised before the category that points into it because the header declares it
// first; keep that order.
QtLogger::QtLogger(const QString& subsystem, const QString& category)
    : Logger(subsystem, category), m_categoryName((subsystem + u'.' + category).toUtf8()),
      m_loggingCategory(m_categoryName.constData()) {}

void QtLogger::write(Level level, const QString& message) {
    switch (level) {
    case Level::debug:
        // Without noquote, Qt would put the text in quotes and escape it.
        qCDebug(m_loggingCategory).noquote() << message;
        break;
    case Level::info:
        qCInfo(m_loggingCategory).noquote() << message;
        break;
    case Level::error:
        qCCritical(m_loggingCategory).noquote() << message;
        break;
    }
}

} // namespace brisvel::platform
