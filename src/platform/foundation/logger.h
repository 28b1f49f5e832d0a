#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace brisvel::platform {

// A log of one component, named by a subsystem ("BrisvelReminders") and a category ("store").
//
// Messages are formats with `%{public}s` and `%{private}s` placeholders, filled in order from the
// arguments: a public argument appears as given, a private one (a reminder or event title) always as
// "<private>", so user texts never reach the log.
class Logger {
public:
    enum class Level { debug, info, error };

    Logger(QString subsystem, QString category);
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    const QString& subsystem() const { return m_subsystem; }
    const QString& category() const { return m_category; }

    void error(QStringView format, const QStringList& arguments = {});

    // The message a format gives: placeholders replaced in order; a placeholder without an argument
    // is left out. Any other text, "%" signs included, stays as it is.
    static QString render(QStringView format, const QStringList& arguments);

protected:
    virtual void write(Level level, const QString& message) = 0;

private:
    QString m_subsystem;
    QString m_category;
};

// The Linux logger: a Qt logging category named subsystem + "." + category
// ("BrisvelReminders.store"); errors are written as critical messages.
class QtLogger final : public Logger {
public:
    QtLogger(const QString& subsystem, const QString& category);

protected:
    void write(Level level, const QString& message) override;

private:
    QByteArray m_categoryName; // must outlive m_loggingCategory, which keeps a pointer to it
    QLoggingCategory m_loggingCategory;
};

} // namespace brisvel::platform
