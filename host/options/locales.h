// The built-in locale records of the options stand-in.
#pragma once

#include "qtxfmt.h"

namespace qtx::host {

// The record of a built-in locale ("en-US", "en-GB", "de-DE", "fr-FR",
// "ja-JP"), or null for another name or null.
const FMTLocaleInfo *findLocale(const char *name);

}  // namespace qtx::host
