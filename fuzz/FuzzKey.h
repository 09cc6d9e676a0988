#pragma once

#include "cipher/KeyPreparation.h"

namespace kelmora::fuzzing {

// The key every target decrypts with; the seed corpus was encrypted with it.
inline const KeyMaterial& FuzzKey() {
    static const KeyMaterial key = *PrepareKeyMaterial(u"ключ для фаззинга");
    return key;
}

}  // namespace kelmora::fuzzing
