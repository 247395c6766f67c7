// The editor's repair of garbled text ("Исправить искаженный текст"): undoes the wrong readings
// in the selection or the whole text, and the sampled check that offers it after a load.
// Called by the encoding-menu feature of the window.
#pragma once

#include "encoding/GarbleRepair.h"
#include "textops/TextTarget.h"

#include <QString>

#include <optional>

namespace tessaron::textops {

struct GarbleCommandResult {
    encoding::GarbleOutcome outcome = encoding::GarbleOutcome::Clean;
    encoding::GarbleChain chain;  // the readings undone (Repaired)
    QString message;              // what the status line says
};

// Repairs the selection, or the whole text when nothing is selected, with one replacement of
// the target (the caller brackets it in an undo group). A repaired selection stays selected;
// after a whole-text repair the caret stays where it was (clamped to the new text). Text that
// reads as it stands, or whose garbling cannot be undone exactly, is left untouched.
GarbleCommandResult RepairGarbledText(TextTarget& target, const encoding::GarbleRepairer& repairer);

// The check after a load: the chain a repair would undo, judged on the first `sampleChars`
// characters; nullopt when the sample reads as it stands.
std::optional<encoding::GarbleChain> CheckLoadedText(TextTarget& target, const encoding::GarbleRepairer& repairer,
                                                     qint64 sampleChars = 65536);

// "UTF-8, прочитанный как CP1251" (steps in the order they happened, joined).
QString garbleChainInWords(const encoding::GarbleChain& chain);
// The status texts: repaired (with the chain), nothing to repair, and the offer after a load
// (`keyText`: the command's key as shown in its menu caption).
QString garbleRepairedMessage(const encoding::GarbleChain& chain);
QString garbleNothingMessage(encoding::GarbleOutcome outcome);
QString garbleOfferMessage(const encoding::GarbleChain& chain, const QString& keyText);

}  // namespace tessaron::textops
