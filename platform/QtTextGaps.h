#pragma once

#include <QTranslator>

namespace kelmora {

// The few texts of Qt's own dialogs that Qt's Russian translation leaves English (Qt 6.4):
// the file dialogs' type of a folder ("Folder"), "OK" kept in Latin letters on Qt's message
// boxes and buttons, the colour dialog's "HTML:". Installed after Qt's translation, so it is
// asked first; every other text falls through to Qt's.
class QtTextGaps : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace kelmora
