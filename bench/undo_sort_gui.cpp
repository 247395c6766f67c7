// Undoing a sort of a million Russian lines in the editing component: the sort's replacement is
// one bracketed editor step, and its undo is timed against the sort itself.
// Usage: QT_QPA_PLATFORM=offscreen bench_undo_sort_gui [lines]
#include "platform/ScriptedServices.h"
#include "textops/LineOperations.h"

// QScintilla's headers use the Qt keywords that the build switches off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

using namespace tessaron;

// Builds the lines, loads them into a bare editing component as UTF-8, then times three steps in
// order: the sort alone, the replacement of the whole text by the sorted one, and one undo of that
// replacement.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 lines.
    const int lines = argc > 1 ? atoi(argv[1]) : 1000000;
    platform::ScriptedPlatform platform;
    platform.locale.locale = QStringLiteral("ru_RU");

    static const char16_t* syllables[] = {u"ка", u"ро", u"ми", u"на", u"ле", u"то", u"пу", u"ша", u"жи", u"ве",
                                          u"сть", u"гра", u"дом", u"ль", u"ёж", u"ют", u"ща", u"за", u"бы", u"эх"};
    QRandomGenerator random(20261212);
    QString text;
    for (int i = 0; i < lines; ++i) {
        // bounded(4) yields 0 to 3, so each line has 3 to 6 words, and each word has 2 to 4
        // syllables.
        const int words = 3 + random.bounded(4);
        for (int w = 0; w < words; ++w) {
            if (w)
                text += QLatin1Char(' ');
            for (int p = 0, parts = 2 + random.bounded(3); p < parts; ++p)
                text += QString::fromUtf16(syllables[random.bounded(int(std::size(syllables)))]);
        }
        text += QLatin1Char('\n');
    }

    QsciScintilla editor;
    // With code page 65001 the component counts positions in UTF-8 bytes, which is why the
    // selection below ends at utf8.size() and the length check compares against it.
    editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 65001);
    editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0xC00);
    const QByteArray utf8 = text.toUtf8();
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, utf8.constData());
    // Loading the text must not itself be an undoable step; otherwise the check after the undo
    // would find something left to undo.
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    std::printf("lines %d, %.1f MB UTF-8\n", lines, double(utf8.size()) / 1e6);

    QElapsedTimer timer;
    timer.start();
    QString editorText = text;
    // sortLines works on CR-separated lines, as the editor holds them. The sort's time includes
    // both swaps and the UTF-8 encoding.
    editorText.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    auto sorted = textops::sortLines(editorText, false, false);
    sorted.value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray sortedUtf8 = sorted.value.toUtf8();
    const double sortSeconds = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    // The bracket makes the select-and-replace one undo step, so a single SCI_UNDO reverts all of
    // it.
    editor.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0L, long(utf8.size()));
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, sortedUtf8.constData());
    editor.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    const double replaceSeconds = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    editor.SendScintilla(QsciScintillaBase::SCI_UNDO);
    const double undoSeconds = double(timer.nsecsElapsed()) / 1e9;
    // The original byte length, with nothing left to undo, means the one undo took the text back
    // past the whole replacement.
    const bool restored = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == utf8.size() &&
                          !editor.SendScintilla(QsciScintillaBase::SCI_CANUNDO);

    std::printf("undo/sort ratio %.2f (undo %.3f s in one step%s, sort %.2f s, replacing the text %.3f s)\n",
                undoSeconds / sortSeconds, undoSeconds, restored ? "" : ", NOT RESTORED", sortSeconds, replaceSeconds);
    return restored ? 0 : 1;
}
