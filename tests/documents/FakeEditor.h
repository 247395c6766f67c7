// An editor in memory for the document's unit tests: the text as UTF-8 with LF breaks (as the
// real control's buffer holds it), a selection in bytes, the modified flag, and what the
// document asked of it. No widgets, so these tests run in the sanitizer build.
#pragma once

#include "documents/DocumentEditor.h"
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"
#include "settings/SettingsStore.h"

#include "support/TestFiles.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

namespace tessaron::documents::testing {

class FakeEditor final : public DocumentEditor {
public:
    QByteArray text;        // shown, UTF-8 with LF breaks
    int64_t selStart = 0;   // bytes
    int64_t selEnd = 0;
    bool modified = false;
    bool readOnly = false;
    bool wrap = false;
    bool autoUrl = false;
    bool rich = false;      // the shown text came from an RTF load
    QString font = QStringLiteral("Sans");
    int64_t shownFileSize = -1;
    int loadsBegun = 0;
    int loadsDropped = 0;
    int undoActions = 0;    // open BeginUndoAction brackets
    int focused = 0;
    bool noMemory = false;  // beginText fails
    std::vector<std::pair<int64_t, int64_t>> progress;

    // Types `typed` in front of the text, as a user would (the document is told separately).
    void typeAtStart(const QString& typed)
    {
        text.prepend(typed.toUtf8());
        selStart = selEnd = typed.toUtf8().size();
        modified = true;
    }

    // ---- TextSink ----
    bool beginText(int64_t) override
    {
        ++loadsBegun;
        pending_.clear();
        return !noMemory;
    }
    bool appendText(QByteArrayView utf8) override
    {
        pending_.append(utf8.data(), utf8.size());
        return true;
    }

    // ---- TextSource ----
    int64_t textBytes() override { return text.size(); }
    QByteArrayView textBytes(int64_t from, int64_t to) override
    {
        from = std::clamp<int64_t>(from, 0, text.size());
        to = std::clamp<int64_t>(to, from, text.size());
        return QByteArrayView(text.constData() + from, to - from);
    }
    editor::RtfDocument richText() override { return editor::plainDocument(QString::fromUtf8(text), {}); }

    // ---- DocumentEditor ----
    void ShowLoadedText(int64_t fileSize) override
    {
        text = std::move(pending_);
        pending_.clear();
        rich = false;
        shown(fileSize);
    }
    void DropLoadedText() override
    {
        ++loadsDropped;
        pending_.clear();
    }
    void ShowRichText(const editor::RtfDocument& document, int64_t fileSize) override
    {
        text = document.text.toUtf8();
        rich = true;
        shown(fileSize);
    }
    void ReportProgress(int64_t done, int64_t total) override { progress.emplace_back(done, total); }
    QString PlainText() override { return QString::fromUtf8(text); }
    void SetPlainText(const QString& plain) override
    {
        text = withLf(plain).toUtf8();
        selStart = selEnd = 0;
        modified = false;
    }
    QString SelectedText() override { return QString::fromUtf8(text.mid(selStart, selEnd - selStart)); }
    QString SelectedRtf() override { return QString::fromLatin1(editor::writeRtf(editor::plainDocument(SelectedText(), {}))); }
    void ReplaceSelection(const QString& replacement, bool rtfText, bool selectInserted) override
    {
        const QString plain = rtfText ? editor::readRtf(replacement.toLatin1(), codepages::systemAnsiCodePage()).document.text : withLf(replacement);
        const QByteArray utf8 = plain.toUtf8();
        text.replace(selStart, selEnd - selStart, utf8);
        selEnd = selStart + utf8.size();
        if (!selectInserted)
            selStart = selEnd;
        modified = true;
    }
    bool HasSelection() override { return selEnd > selStart; }
    void SelectAll() override
    {
        selStart = 0;
        selEnd = text.size();
    }
    bool Modified() const override { return modified; }
    void SetModified(bool m) override { modified = m; }
    void EmptyUndoBuffer() override {}
    void BeginUndoAction() override { ++undoActions; }
    void EndUndoAction() override { --undoActions; }
    void SetReadOnly(bool r) override { readOnly = r; }
    void SetWrap(bool w) override { wrap = w; }
    void SetAutoURLDetect(bool on) override { autoUrl = on; }
    QString FontFamily() const override { return font; }
    void SetFontFamily(const QString& family) override { font = family; }
    void Focus() override { ++focused; }

private:
    static QString withLf(QString s)
    {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return s;
    }
    void shown(int64_t fileSize)
    {
        shownFileSize = fileSize;
        selStart = selEnd = 0;
        modified = false;
    }

    QByteArray pending_;
};

// The settings file of a document test in `folder` (detection on, plus `lines` of section
// Setup), and an encoding engine with the shipped MultiCode.ini and models and the Russian
// group's table.
inline void useDocumentSettings(const QString& folder, const QByteArray& lines = {})
{
    const QString ini = folder + QStringLiteral("/Tessaron.ini");
    settings::Settings().setMainPath(ini);
    settings::Settings().setActivePath(ini);
    tessaron::testing::writeFile(ini, "[Setup]\nScanCode=-1\n" + lines);
}

inline void prepareEncodings(encoding::EncodingEngine& enc)
{
    enc.setMultiCode(encoding::multiCodeFromFile(QStringLiteral(TESSARON_SOURCE_DATA_DIR "/MultiCode.ini")));
    enc.setModelFolders({QStringLiteral(TESSARON_SOURCE_DATA_DIR)});
    enc.BuildBaseTable();
    enc.SelectLanguageGroup(0);
    enc.PrepareDetection();
    enc.setDefaultEncoding(0);
}

// A view that records what the document shows.
struct RecordingView final : DocumentView {
    int captions = 0;
    QString label;
    QString status;
    bool busy = false;
    bool editChecked = false;
    void refreshCaption() override { ++captions; }
    void setModeLabel(const QString& text, int) override { label = text; }
    void setStatusText(const QString& text) override { status = text; }
    void setSaveEnabled(bool) override {}
    void setEditModeChecked(bool edit) override { editChecked = edit; }
    void setBusy(bool b) override { busy = b; }
};

}  // namespace tessaron::documents::testing
