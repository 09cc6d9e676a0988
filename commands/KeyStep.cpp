/*
 * Turns a request's key text into the key held in RunState; KeyReady maps PrepareKey's result to
 * the command's go-ahead and report.
 */
#include "KeyStep.h"

#include <algorithm>
#include <memory>

#include "cipher/KeyPreparation.h"
#include "texts/RunEndText.h"

namespace kelmora {

KeyStepEnd PrepareKey(const std::optional<SecretText>& keyText, RunState& state,
                      ICommandFrame& frame) {
    // Absent text keeps the state as it is; empty text goes on and ends as NoKey.
    if (!keyText) return KeyStepEnd::Held;
    state.KeyFailed = false;
    const std::u16string_view text = keyText->view();
    // Spaces and line breaks alone give no key, but a tab counts; " a " is passed on with its
    // spaces.
    const bool usable = std::any_of(
        text.begin(), text.end(), [](char16_t c) { return c != u' ' && c != u'\r' && c != u'\n'; });
    std::optional<KeyMaterial> material;
    if (usable) {
        frame.SetBusyCursor(true);
        material = PrepareKeyMaterial(text);
        frame.SetBusyCursor(false);
    }
    if (!material) {
        state.KeyFailed = true;
        return KeyStepEnd::NoKey;
    }
    // A new object replaces the pointer, so an earlier holder keeps its key unchanged.
    state.Key = std::make_shared<const KeyMaterial>(std::move(*material));
    return KeyStepEnd::Prepared;
}

bool KeyReady(const CommandRequest& request, RunState& state, ICommandFrame& frame,
              CommandReport& report) {
    switch (PrepareKey(request.KeyText, state, frame)) {
        case KeyStepEnd::Held:
            return true;
        case KeyStepEnd::Prepared:
            report.KeyPrepared = true;
            return true;
        case KeyStepEnd::NoKey:
            report.Tell(kNoKeyText);
            return false;
    }
    return false;
}

}  // namespace kelmora
