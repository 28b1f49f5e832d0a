#pragma once

#include "widgets/widgetconfiguration.h"
#include "widgets/windowdrag.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;

namespace brisvel::widgets {

// One widget drawn in one of its forms. A click anywhere on it (or Enter or Space once it has the
// keyboard focus) asks for its link to be opened; a drag moves the window instead. Its content never
// changes: it paints when shown, resized or focused, never on a timer or on hover.
//
// Screen readers see a link: in the round form one element named by its label, in the card form the two
// lines of text, in the one-line form the line. The logos are drawings and never accessibility elements.
class WidgetView : public QWidget {
    Q_OBJECT

public:
    // What a widget shows; the forms are laid out here alike for every widget.
    struct Content {
        std::function<void(QPainter&, const QRectF&)> logo; // fitted into the square it is given
        QString secondLine;                                 // under "Brisvel" in the card form
        QString accessibilityLabel;                         // of the round form
        QString inlineTitle;                                // the one-line form; empty: drawn round
    };

    // The forms' sizes, in device-independent pixels.
    static constexpr int kRoundSide = 76;
    static constexpr int kCardHeight = 76;
    static constexpr int kCardMinimumWidth = 172;
    static constexpr int kLogoSide = 44;
    static constexpr int kLogoSpacing = 8;
    static constexpr int kRoundPadding = 10;
    static constexpr int kInlineHeight = 26;
    // Around the form, the room of the keyboard focus ring.
    static constexpr int kFocusMargin = 4;

    WidgetFamily family() const { return m_family; }
    const QUrl& url() const { return m_url; }
    // The form actually drawn: a widget without a one-line form draws its round one.
    WidgetFamily drawnFamily() const;
    // The form's frame: the view less the focus ring's room.
    QRectF contentRect() const;
    // Where the logo goes in the current size (empty in the one-line form).
    QRectF logoRect() const;

    // Asks for the link, as a click does.
    void activate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void openRequested(const QUrl& url);

protected:
    WidgetView(WidgetFamily family, QUrl url, Content content, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont headlineFont() const;
    QFont captionFont() const;
    QFont inlineFont() const;
    void placeLines();

    WidgetFamily m_family;
    QUrl m_url;
    Content m_content;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    WindowDrag m_drag;
    // The focus ring shows once the keyboard is used, not for the focus a window gets when shown.
    static bool s_keyboardUsed;
};

// Makes screen readers see every WidgetView as a link that can be followed. Call once, after the
// application object exists.
void installWidgetViewAccessibility();

} // namespace brisvel::widgets
