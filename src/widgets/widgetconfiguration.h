#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace brisvel::widgets {

class WidgetView;

// The forms a widget is drawn in: a round badge, a card with the logo and two lines, or one line of text.
enum class WidgetFamily {
    circular,
    rectangular,
    inlineText,
};

// "circular", "rectangular", "inline".
QString toRaw(WidgetFamily family);
std::optional<WidgetFamily> widgetFamilyFromRaw(const QString& raw);

// One widget of the bundle: its identity, the names it is offered under, the forms it has, the link a
// click opens and the view that draws it.
struct WidgetConfiguration {
    QString kind;
    QString displayName;
    QString description;
    std::vector<WidgetFamily> supportedFamilies;
    QUrl url;
    std::function<std::unique_ptr<WidgetView>(WidgetFamily, QWidget* parent)> content;

    bool supports(WidgetFamily family) const;
};

} // namespace brisvel::widgets
