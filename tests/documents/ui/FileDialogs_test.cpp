// The open dialog: Qt's own dialog with the encoding box ("Авто-определение" first, the rows of
// the table by their labels, the separator not choosable) and the preview check box that opens
// each selected file at once.
#include "documents/ui/FileDialogs.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::documents;

namespace {

QFileDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Ends every dialog still open (a test's check failed while it waited for an answer).
void rejectOpenDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
}

TEST(FileDialogs, EncodingBoxPreviewAndAnswer)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    enc.BuildBaseTable();
    ASSERT_TRUE(enc.SelectLanguageGroup(0));
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt"));
    for (const QString& p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const int dosRow = enc.FindEncodingByCodePage(866);
    ASSERT_GE(dosRow, 0);

    std::vector<std::pair<QString, int>> previews;
    QStringList items;
    bool separatorChoosable = true;
    // A failed ASSERT leaves the callback early: the dialog is then closed so that the test
    // fails instead of waiting for an answer that never comes; a dialog that never shows is
    // closed by the watchdog.
    bool answered = false;
    auto work = [&] {
        QFileDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        auto* box = d->findChild<QComboBox*>(QStringLiteral("EncodingBox"));
        auto* preview = d->findChild<QCheckBox*>(QStringLiteral("PreviewBox"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(preview, nullptr);
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i).isNull() && box->itemText(i).isEmpty()) {
                auto* model = qobject_cast<QStandardItemModel*>(box->model());
                separatorChoosable = model && (model->item(i)->flags() & Qt::ItemIsSelectable);
            }
        preview->setChecked(true);
        d->selectFile(b);
        Q_EMIT d->currentChanged(b);
        box->setCurrentIndex(box->findData(dosRow));
        answered = true;
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    };
    QTimer::singleShot(0, [&] {
        work();
        if (!answered)
            rejectOpenDialogs();
    });
    QTimer watchdog;  // ends with the test
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (!answered) {
            ADD_FAILURE() << "the file dialog did not show";
            rejectOpenDialogs();
        }
    });
    watchdog.start(10000);
    FileDialogRequest r;
    r.title = QStringLiteral("Укажите файл для открытия ...");
    r.initialFile = a;
    r.extension = QStringLiteral("txt");
    const FileDialogAnswer answer = ShowFileDialog(nullptr, enc, r, [&](const QString& p, int row) { previews.emplace_back(p, row); });

    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first(), QStringLiteral("Авто-определение"));
    EXPECT_FALSE(separatorChoosable);
    EXPECT_TRUE(items.contains(enc.EncodingLabel(dosRow, false)));
    ASSERT_EQ(previews.size(), 2u) << "the file, then the file again in the new encoding";
    EXPECT_EQ(previews[0], std::make_pair(b, -1));
    EXPECT_EQ(previews[1], std::make_pair(b, dosRow));
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.path, b);
    EXPECT_EQ(answer.encodingRow, dosRow);
    EXPECT_TRUE(previewChecked()) << "the preview box keeps its state for the next dialog";
}

}  // namespace
