#pragma once
// One description per assembly of the trainer: its parts in the catalogue's order
// (shape, size, colour by kind, short name) and the fixture every state is built
// on. Pictures, views and tray pictures are all drawn from it, so they agree.
#include "PartModel.h"

#include <QString>
#include <optional>
#include <vector>

namespace art::parts {

struct AssemblyDescription {
    QString window;                 // the exercise window ("frmzpc1c3")
    QString name;                   // the assembly's name on title cards
    // The part the others are fitted into (drum, case, shaft); its `nudge` is
    // measured from the centre of part 0's target.
    std::optional<PartShape> base;
    std::vector<PartShape> parts;    // part k of the exercise; `nudge` from Target[k]'s centre
};

// The description of an exercise window; nullptr for a window without one.
const AssemblyDescription *assemblyDescription(const QString &window);

// One file per exercise under parts/.
const AssemblyDescription &frmzpxgearParts();
const AssemblyDescription &frmzpc4Parts();
const AssemblyDescription &frmzpBianjuqiParts();
const AssemblyDescription &frmzpc2Parts();
const AssemblyDescription &frmzpcsqParts();
const AssemblyDescription &frmzpc1c3Parts();
const AssemblyDescription &frmzc_wkParts();
const AssemblyDescription &frmzpassembleParts();

} // namespace art::parts
