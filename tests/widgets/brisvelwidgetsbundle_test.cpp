// The bundle offers the voice widget first, then the home widget; each opens its own link, which the
// app's parser reads as the screen the widget promises; only the voice widget has a one-line form.
#include "core/list/deeplink.h"
#include "widgets/brisvelwidgetsbundle.h"
#include "widgets/homewidget.h"
#include "widgets/voicerecordingwidget.h"
#include "widgets/widgetview.h"

#include <gtest/gtest.h>

using namespace brisvel::widgets;
using brisvel::core::DeepLink;

// These tests take the widget configurations as plain data and follow each one to the two places
// that use it: the app's link parser, which turns its url into a DeepLink, and the content
// factory, which builds a view for a given form. The order of the bundle and of each list of forms
// is part of what is compared. No window is shown and no app is started.
TEST(BrisvelWidgetsBundle, offersTheVoiceWidgetFirstWithItsNamesFormsAndLink) {
    const auto bundle = BrisvelWidgetsBundle::body();
    // The entries below are taken by index, so a wrong size must end the test here.
    ASSERT_EQ(bundle.size(), 2U);

    const WidgetConfiguration& voice = bundle[0];
    EXPECT_EQ(voice.kind, QStringLiteral("VoiceRecordingWidget"));
    EXPECT_EQ(voice.displayName, QStringLiteral("Grabar recordatorio"));
    EXPECT_EQ(voice.description,
              QStringLiteral("Abre Brisvel grabando para crear recordatorios con la voz."));
    EXPECT_EQ(voice.supportedFamilies,
              (std::vector{WidgetFamily::circular, WidgetFamily::rectangular, WidgetFamily::inlineText}));
    EXPECT_EQ(voice.url.toString(), QStringLiteral("brisvel://voice-recording"));

    const WidgetConfiguration& home = bundle[1];
    EXPECT_EQ(home.kind, QStringLiteral("HomeWidget"));
    EXPECT_EQ(home.displayName, QStringLiteral("Abrir Brisvel"));
    EXPECT_EQ(home.description, QStringLiteral("Abre Brisvel en la lista de recordatorios."));
    EXPECT_EQ(home.supportedFamilies, (std::vector{WidgetFamily::circular, WidgetFamily::rectangular}));
    // supports() has to agree with the list of forms compared just above.
    EXPECT_FALSE(home.supports(WidgetFamily::inlineText));
    EXPECT_EQ(home.url.toString(), QStringLiteral("brisvel://home"));
}

TEST(BrisvelWidgetsBundle, theAppReadsEachWidgetsLinkAsItsScreen) {
    for (const auto& [widget, expected] : {std::pair{VoiceRecordingWidget::body(), DeepLink::voiceRecording},
                                           std::pair{HomeWidget::body(), DeepLink::home}}) {
        // The parser takes a std::string, so the link is passed in its percent-encoded form, which
        // is plain ASCII.
        const std::string url = widget.url.toString(QUrl::FullyEncoded).toStdString();
        EXPECT_EQ(brisvel::core::deepLinkFromUrl(url), expected) << url;
    }
}

TEST(BrisvelWidgetsBundle, everyWidgetMakesAViewForEachOfItsFormsThatOpensItsLink) {
    for (const WidgetConfiguration& widget : BrisvelWidgetsBundle::body()) {
        for (const WidgetFamily family : widget.supportedFamilies) {
            const auto view = widget.content(family, nullptr);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->family(), family);
            // family() is the form asked for and drawnFamily() the one really painted. A view can
            // fall back to its round form, so equality here shows that each form listed as
            // supported is drawn as itself.
            EXPECT_EQ(view->drawnFamily(), family) << widget.kind.toStdString();
            EXPECT_EQ(view->url(), widget.url);
        }
    }
}
