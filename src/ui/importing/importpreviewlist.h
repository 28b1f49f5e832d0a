#pragma once

#include "core/importing/importpreview.h"
#include "core/importing/importpreviewpresentation.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace brisvel::services {
class ImportPlanner;
}

namespace brisvel::ui {

class ToggleSwitch;

// The scrolling content of the import preview, drawn as grouped cards: the counts, the two options with
// their note, the issues of the file, and the reminders of the plan.
//
// Built for files of any size: the rows are laid out with heights known from their kind (no text is
// measured per row) when the plan or the width changes, and only the rows in sight are drawn, their
// labels written as they come into sight. Nothing here builds a plan; the planner does, and this list
// follows its signals. While a newer plan is on its way, the counts and the planned reminders are shown
// faded with a spinner (after a short delay, so that a quick rebuild does not flicker).
class ImportPreviewList final : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class RowKind {
        header,   // a section's header above its card
        info,     // a label and a value
        option,   // a label and a switch
        footer,   // the note under the options
        issue,    // an issue of the file
        planned,  // a reminder of the plan
        planning, // the spinner shown in place of a plan not made yet
    };

    ImportPreviewList(const core::ImportPreview& preview, const services::ImportPlanner& planner,
                      QWidget* parent = nullptr);
    ~ImportPreviewList() override;

    ToggleSwitch* skipDuplicatesSwitch() const { return m_skipDuplicates; }
    ToggleSwitch* advancePastDueSwitch() const { return m_advancePastDue; }

    // The rows as laid out, top to bottom: kind, texts as drawn, the colour of each text, and the
    // row's rectangle in content coordinates.
    struct DrawnRow {
        RowKind kind = RowKind::info;
        QStringList texts;
        QList<QColor> colors;
        QRect rect;
    };
    std::size_t rowCount() const { return m_rows.size(); }
    DrawnRow drawnRow(std::size_t row) const;
    int contentHeight() const { return m_contentHeight; }
    // True while the faded look of a plan being rebuilt is shown.
    bool showsPlanning() const { return m_showsPlanning; }
    // How many planned rows had their labels written so far (they are written only when drawn).
    std::size_t labelsWritten() const { return m_labelsWritten; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row {
        RowKind kind;
        std::size_t index; // into the info rows, options, issues or planned reminders
        int y;
        int height;
        bool firstInCard;
        bool lastInCard;
    };
    struct Style {
        QColor background;
        QColor card;
        QColor separator;
        QColor primary;
        QColor secondary;
        QColor red;
        QColor orange;
        QFont body;
        QFont subheadline;
        QFont footnote;
        QFont caption;
    };

    void updateStyle();
    void relayout();
    void placeSwitches();
    void planningChanged();
    void updateScrollBar();
    QRect cardRect(const Row& row) const;
    int cardLeft() const;
    int cardWidth() const;
    const core::ImportPreviewPresentation::PlannedRow& plannedRow(std::size_t index) const;
    QString optionText(std::size_t index) const;
    QString headerText(std::size_t index) const;
    QColor toneColor(core::ImportPreviewPresentation::Tone tone) const;
    bool fadesRow(const Row& row) const;

    void paintRow(QPainter& painter, const Row& row, const QRect& rect) const;
    // The parts of the rows that have more than a line or two; `inner` is the row without its padding.
    void paintHeaderRow(QPainter& painter, const Row& row, const QRect& inner) const;
    void paintInfoRow(QPainter& painter, const Row& row, const QRect& inner) const;
    void paintIssueRow(QPainter& painter, const Row& row, const QRect& rect, const QRect& inner) const;
    void paintPlannedRow(QPainter& painter, const Row& row, const QRect& rect, const QRect& inner) const;
    void paintCard(QPainter& painter, const Row& row, const QRect& rect) const;
    void paintSpinner(QPainter& painter, const QPointF& centre, double radius) const;

    const core::ImportPreview& m_preview;
    const services::ImportPlanner& m_planner;
    ToggleSwitch* m_skipDuplicates = nullptr;
    ToggleSwitch* m_advancePastDue = nullptr;

    Style m_style;
    std::vector<Row> m_rows;
    std::vector<core::ImportPreviewPresentation::InfoRow> m_info;
    int m_contentHeight = 0;
    int m_laidOutWidth = -1;

    // Labels of planned rows written so far, for the plan shown; dropped with it.
    mutable std::unordered_map<std::size_t, core::ImportPreviewPresentation::PlannedRow> m_labels;
    mutable std::size_t m_labelsWritten = 0;

    bool m_showsPlanning = false;
    QTimer m_planningDelay;
    QTimer m_spinnerTimer;
    int m_spinnerStep = 0;
};

} // namespace brisvel::ui
