// The command line picks the form and one widget; a wrong one is told in Spanish; the widgets shown keep
// the bundle's order and leave out those without the form.
#include "widgets/brisvelwidgetsbundle.h"
#include "widgets/widgetsoptions.h"

#include <gtest/gtest.h>

using namespace brisvel::widgets;

namespace {

// Parsing and choosing are two steps, and each gives either a result or a message for the user.
// WidgetsOptions::parse turns arguments into options or a QString, and shownWidgets then filters a
// bundle by those options into a list of widgets or another QString. The helper here reduces such
// a list to its kinds so that order and content can be compared at once.
QStringList kinds(const std::vector<WidgetConfiguration>& widgets) {
    QStringList result;
    for (const auto& widget : widgets) {
        result << widget.kind;
    }
    return result;
}

} // namespace

TEST(WidgetsOptions, readsTheFormAndTheWidgetInBothSpellings) {
    struct Case {
        QStringList arguments;
        WidgetFamily family;
        std::optional<QString> kind;
    };
    const std::vector<Case> cases{
        {{}, WidgetFamily::rectangular, std::nullopt},
        {{"--family", "circular"}, WidgetFamily::circular, std::nullopt},
        {{"--family=inline"}, WidgetFamily::inlineText, std::nullopt},
        {{"--widget", "home", "--family", "rectangular"},
         WidgetFamily::rectangular,
         QStringLiteral("HomeWidget")},
        {{"--widget=voice"}, WidgetFamily::rectangular, QStringLiteral("VoiceRecordingWidget")},
    };
    for (const Case& c : cases) {
        const auto parsed = WidgetsOptions::parse(c.arguments);
        // std::get throws when the variant holds the other type, so the type is checked first and
        // the failing arguments are printed.
        ASSERT_TRUE(std::holds_alternative<WidgetsOptions>(parsed)) << c.arguments.join(' ').toStdString();
        const auto& options = std::get<WidgetsOptions>(parsed);
        EXPECT_EQ(options.family, c.family);
        // The short name from the command line is stored as the widget's kind: "home" becomes
        // "HomeWidget".
        EXPECT_EQ(options.widgetKind, c.kind);
        EXPECT_FALSE(options.help);
    }
    EXPECT_TRUE(std::get<WidgetsOptions>(WidgetsOptions::parse({"--help"})).help);
}

// Three mistakes are kept apart: an unknown value, a value left out, and an argument that is no
// option at all. A bare link falls in the last group, since the launcher takes no positional
// arguments.
TEST(WidgetsOptions, aWrongCommandLineIsToldInSpanish) {
    const std::vector<std::pair<QStringList, QString>> cases{
        {{"--family", "square"},
         QStringLiteral("Forma desconocida: «square». Use circular, rectangular o inline.")},
        {{"--widget", "list"}, QStringLiteral("Widget desconocido: «list». Use voice o home.")},
        {{"--family"}, QStringLiteral("Falta el valor de --family.")},
        {{"--verbose"}, QStringLiteral("Opción desconocida: «--verbose».")},
        {{"brisvel://home"}, QStringLiteral("Opción desconocida: «brisvel://home».")},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = WidgetsOptions::parse(arguments);
        ASSERT_TRUE(std::holds_alternative<QString>(parsed)) << arguments.join(' ').toStdString();
        EXPECT_EQ(std::get<QString>(parsed), message);
    }
}

TEST(WidgetsOptions, showsTheBundlesWidgetsThatHaveTheForm) {
    const auto bundle = BrisvelWidgetsBundle::body();
    // Runs both steps on one bundle; arguments that do not parse would make the outer std::get
    // throw.
    const auto shown = [&](const QStringList& arguments) {
        return std::get<WidgetsOptions>(WidgetsOptions::parse(arguments)).shownWidgets(bundle);
    };
    using Widgets = std::vector<WidgetConfiguration>;
    EXPECT_EQ(kinds(std::get<Widgets>(shown({}))), (QStringList{"VoiceRecordingWidget", "HomeWidget"}));
    EXPECT_EQ(kinds(std::get<Widgets>(shown({"--family", "circular"}))),
              (QStringList{"VoiceRecordingWidget", "HomeWidget"}));
    // The home widget has no one-line form.
    EXPECT_EQ(kinds(std::get<Widgets>(shown({"--family", "inline"}))), QStringList{"VoiceRecordingWidget"});
    EXPECT_EQ(kinds(std::get<Widgets>(shown({"--widget", "home"}))), QStringList{"HomeWidget"});
    // A widget without the form is left out quietly when none was named, but naming it makes the
    // same mismatch an error. The message uses the widget's display name and the command line's
    // word for the form.
    EXPECT_EQ(std::get<QString>(shown({"--widget", "home", "--family", "inline"})),
              QStringLiteral("«Abrir Brisvel» no tiene la forma inline."));
}
