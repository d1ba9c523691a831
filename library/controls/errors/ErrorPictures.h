#pragma once
// The four 32 × 32 pictures of the error window, drawn by the library:
// a stop sign, an exclamation mark, an information sign, a question mark.
// Their lower-left pixel is the transparent background.

#include <memory>

#include "platform/Pictures.h"

std::unique_ptr<TBitmap> ErrorPicture(int iconKind);
