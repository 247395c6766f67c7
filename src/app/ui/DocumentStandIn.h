// A stand-in for the window's document until the document subsystem takes over: opens a
// file as UTF-8 (else the system ANSI code page) into the read-only text view, makes new
// documents, and answers the life cycle's questions. Replaced by the document subsystem.
#pragma once

#include "app/Startup.h"

namespace tessaron::app {

class MainWindow;

class DocumentStandIn final : public DocumentHost {
public:
    explicit DocumentStandIn(MainWindow& window);

    OpenOutcome openDocument(const QString& path, bool edit) override;
    void newDocument(const QString& extension, bool edit) override;
    void reapplyMode() override {}
    QString extension() override { return extension_; }
    QString folder() override;
    QString historyEntry() override { return fullPath_; }
    bool ready() override { return true; }
    DiscardAnswer confirmDiscard() override { return DiscardAnswer::No; }
    bool save() override { return true; }
    void deleteTemporaryCopies() override {}
    void print() override {}
    void makeReport() override {}
    void pasteClipboard(bool html) override;

    QString captionText() const;

private:
    MainWindow& window_;
    QString fullPath_;
    QString fileName_;
    QString folder_;
    QString extension_;
    bool edit_ = true;
};

}  // namespace tessaron::app
