// The file choosers of the CSV import and export read in Spanish, Qt's own words included, and show
// file sizes whole.
#include "ui/foundation/qttranslations.h"
#include "ui/importing/csvfiledialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace brisvel;

// Opens the real import dialog on a folder with a single file and reads the headers and size text
// from the tree view inside it.
TEST(CSVFileDialogs, theDialogIsInSpanishWithColumnsWideEnoughForTheirTexts) {
    QTranslator* translator = ui::installQtTranslations(QLocale(QLocale::Spanish, QLocale::Spain));
    ASSERT_NE(translator, nullptr) << "Qt's Spanish translations (qt6-translations-l10n) are not installed";

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("recordatorios de diciembre.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Gives the file a size that is not zero, so the size column has a text to measure.
    file.write(QByteArray(711, 'x'));
    file.close();

    ui::QtCSVFileDialogs dialogs(folder.path());
    std::unique_ptr<QDialog> dialog(dialogs.importDialog(nullptr, {}));
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog.get());
    ASSERT_NE(fileDialog, nullptr);
    // Only the detail view shows the columns whose headers and widths are checked.
    fileDialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The file model lists the folder in the background, so the row appears some time after the
    // dialog is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; }));
    QApplication::processEvents();

    // The headers are Qt's own words, translated.
    QStringList headers;
    for (int column = 0; column < view->header()->count(); ++column) {
        headers << view->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers.first(), QStringLiteral("Nombre"));
    EXPECT_FALSE(headers.contains(QStringLiteral("Size")));
    EXPECT_FALSE(headers.contains(QStringLiteral("Date Modified")));

    // The size column holds its text whole.
    const QModelIndex size = view->model()->index(0, 1, view->rootIndex());
    const QString text = size.data().toString();
    ASSERT_FALSE(text.isEmpty());
    // The width of the text in the view's own font is the least the column must offer.
    const int needed = view->fontMetrics().horizontalAdvance(text);
    EXPECT_GE(view->header()->sectionSize(1), needed) << text.toStdString();

    // A translator applies to the whole application, so leaving it installed would translate the
    // tests that run later in this process.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}
