/*
 * Finds an exercise window's assembly description by checking each per-exercise description's
 * window in turn; the first match wins.
 */
#include "AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription *assemblyDescription(const QString &window)
{
    for (const AssemblyDescription *d :
         {&frmzpxgearParts(), &frmzpc4Parts(), &frmzpBianjuqiParts(), &frmzpc2Parts(), &frmzpcsqParts(),
          &frmzpc1c3Parts(), &frmzc_wkParts(), &frmzpassembleParts()})
        if (d->window == window)
            return d;
    // No description names this window, so callers fall back to plain pictures.
    return nullptr;
}

} // namespace art::parts
