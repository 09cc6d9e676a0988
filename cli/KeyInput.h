#pragma once

#include <string>

#include "CliOptions.h"
#include "engine/SecretText.h"

namespace kelmora::cli {

// Standard input ended or was interrupted before the key was read.
struct KeyInputStopped {};
// The key typed again at the prompt was not the same.
struct KeysDiffer {};

// The key text as the window's key box would hold it (CR LF line breaks): a key file
// decoded as key files are, all of standard input decoded the same way (without echo on a
// terminal), or one line typed at a prompt that does not echo, for encryption twice. Throws
// UsageError when there is no terminal to ask on, FileError when the key file cannot be
// read, KeyInputStopped after Ctrl-C at the prompt, KeysDiffer when the two lines differ.
// Every buffer that held the key is zeroed, however the reading ends.
SecretText ReadKeyText(const CliOptions& options);

}  // namespace kelmora::cli
