#pragma once

#include <QScrollArea>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace brisvel::ui {

// A scrolling page of form sections: each an optional header, a card of rows and an optional footer,
// in the look of the list's cards.
class FormPage final : public QScrollArea {
    Q_OBJECT

public:
    struct Section {
        QWidget* box = nullptr;      // the whole section, to hide it
        QVBoxLayout* rows = nullptr; // rows go in here
        QLabel* footer = nullptr;    // null without a footer
    };

    explicit FormPage(QWidget* parent = nullptr);

    // Adds a section at the end; an empty footer gives none (set one later with setText on a present one).
    Section addSection(const QString& header, const QString& footer = {}, bool withFooter = false);
    // Ends the page: the sections keep to the top.
    void finish();

    // A row with a text at the leading edge and `control` (may be null) at the trailing edge.
    static QWidget* row(const QString& text, QWidget* control, QWidget* parent);
    // A text in the secondary colour and a smaller font, wrapped.
    static QLabel* note(const QString& text, QWidget* parent);
    // A thin line between two rows of a card.
    static QWidget* separator(QWidget* parent);
    // A sheet's header bar: `leading` | title | `trailing` (either may be null), its title label returned
    // through `heading` when asked.
    static QWidget* headerBar(QWidget* leading, const QString& title, QWidget* trailing, QWidget* parent,
                              QLabel** heading = nullptr);
    // A calendar's colour dot `size` points across; gray when `color` is not a valid colour.
    static QLabel* colorDot(const QString& color, int size, QWidget* parent);

private:
    QVBoxLayout* m_layout = nullptr;
};

} // namespace brisvel::ui
