#include "KeyStep.h"

#include <algorithm>
#include <memory>

#include "cipher/KeyPreparation.h"
#include "engine/SecretText.h"
#include "texts/RunEndText.h"

namespace kelmora {

void PrepareKeyFromBox(RunState& state, ICommandFrame& frame) {
    state.KeyFailed = false;
    SecretText text(frame.KeyText());
    const bool usable = std::any_of(text.view().begin(), text.view().end(), [](char16_t c) {
        return c != u' ' && c != u'\r' && c != u'\n';
    });
    std::optional<KeyMaterial> material;
    if (usable) {
        frame.SetBusyCursor(true);
        material = PrepareKeyMaterial(text.view());
        frame.SetBusyCursor(false);
    }
    if (!material) {
        frame.Message(kNoKeyText);
        state.KeyFailed = true;
        return;
    }
    state.Key = std::make_shared<const KeyMaterial>(std::move(*material));
    frame.SetKeyModified(false);
}

bool KeyReady(RunState& state, ICommandFrame& frame) {
    if (frame.KeyModified() || !state.Key || !state.Key->Ready()) {
        PrepareKeyFromBox(state, frame);
        if (state.KeyFailed) return false;
    }
    return true;
}

}  // namespace kelmora
