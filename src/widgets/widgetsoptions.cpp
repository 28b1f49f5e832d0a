/*
 * Turns the command line into options, then picks the bundle's widgets that fit them. Both steps
 * return a variant holding either the result or a Spanish message, and main() prints the message
 * and exits with 2. parse() checks each argument by itself; whether the chosen widget has the
 * chosen form is settled later, in shownWidgets().
 */
#include "widgets/widgetsoptions.h"

#include "widgets/homewidget.h"
#include "widgets/voicerecordingwidget.h"

namespace brisvel::widgets {

namespace {

// "--name value" or "--name=value"; advances `i` past what it read.
std::optional<QString> takeValue(const QStringList& arguments, qsizetype& i, const QString& name,
                                 bool& missing) {
    const QString& argument = arguments[i];
    if (argument == name) {
        // The name is the last argument, so no value can follow. The flag tells this apart from an
        // argument that is some other option, since both return nullopt.
        if (i + 1 >= arguments.size()) {
            missing = true;
            return std::nullopt;
        }
        ++i;
        return arguments[i];
    }
    // Skips the name and the equals sign: for `--family=inline` the name has 8 characters, so
    // mid(9) gives "inline".
    if (argument.startsWith(name + QLatin1Char('='))) {
        return argument.mid(name.size() + 1);
    }
    return std::nullopt;
}

} // namespace

// Stops at the first wrong argument. When an option is repeated the last value wins, and arguments
// after `--help` are still checked.
std::variant<WidgetsOptions, QString> WidgetsOptions::parse(const QStringList& arguments) {
    WidgetsOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            options.help = true;
            continue;
        }
        bool missing = false;
        if (const auto family = takeValue(arguments, i, QStringLiteral("--family"), missing)) {
            const auto parsed = widgetFamilyFromRaw(*family);
            if (!parsed) {
                return QStringLiteral("Forma desconocida: «%1». Use circular, rectangular o inline.")
                    .arg(*family);
            }
            options.family = *parsed;
            continue;
        }
        if (const auto widget = takeValue(arguments, i, QStringLiteral("--widget"), missing)) {
            if (*widget == QStringLiteral("voice")) {
                options.widgetKind = QString::fromLatin1(VoiceRecordingWidget::kind);
            } else if (*widget == QStringLiteral("home")) {
                options.widgetKind = QString::fromLatin1(HomeWidget::kind);
            } else {
                return QStringLiteral("Widget desconocido: «%1». Use voice o home.").arg(*widget);
            }
            continue;
        }
        // Must come before the unknown-option message, or a final `--family` with no value would
        // be reported as unknown.
        if (missing) {
            return QStringLiteral("Falta el valor de %1.").arg(argument);
        }
        return QStringLiteral("Opción desconocida: «%1».").arg(argument);
    }
    return options;
}

QString WidgetsOptions::usage() {
    return QStringLiteral(
        "Uso: brisvel-widgets [--family circular|rectangular|inline] [--widget voice|home]\n"
        "\n"
        "Muestra los widgets de Brisvel en una ventanita sin marco que se mantiene encima de\n"
        "las demás. Un clic en un widget abre Brisvel; arrastrándola se mueve la ventana.\n"
        "\n"
        "  --family FORMA   circular, rectangular (por omisión) o inline\n"
        "  --widget WIDGET  solo uno: voice (Grabar recordatorio) o home (Abrir Brisvel)\n"
        "  --help           muestra esta ayuda\n");
}

std::variant<std::vector<WidgetConfiguration>, QString>
WidgetsOptions::shownWidgets(const std::vector<WidgetConfiguration>& bundle) const {
    std::vector<WidgetConfiguration> shown;
    for (const WidgetConfiguration& widget : bundle) {
        if (widgetKind && widget.kind != *widgetKind) {
            continue;
        }
        if (!widget.supports(family)) {
            // A widget asked for by name must not vanish silently: `--widget home --family inline`
            // gives this message. Without a name, widgets lacking the form are just skipped.
            if (widgetKind) {
                return QStringLiteral("«%1» no tiene la forma %2.").arg(widget.displayName, toRaw(family));
            }
            continue;
        }
        shown.push_back(widget);
    }
    // Success therefore always means at least one widget, and the window is not opened empty.
    if (shown.empty()) {
        return QStringLiteral("Ningún widget tiene la forma %1.").arg(toRaw(family));
    }
    return shown;
}

} // namespace brisvel::widgets
