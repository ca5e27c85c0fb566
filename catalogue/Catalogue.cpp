/*
 * Holds the eight exercise definitions in one list built on first use, and finds a definition by
 * its window name.
 */
#include "catalogue/Catalogue.h"

namespace catalogue {

const std::vector<const ExerciseDefinition *> &allExercises()
{
    static const std::vector<const ExerciseDefinition *> all = {
        &frmzpxgear(), &frmzpc4(),  &frmzpBianjuqi(),
        &frmzpc2(),    &frmzpcsq(), &frmzpc1c3(),
        &frmzc_wk(),   &frmzpassemble(),
    };
    return all;
}

const ExerciseDefinition *exerciseDefinition(const QString &window)
{
    // Linear search; the first match wins, nullptr when none.
    for (const ExerciseDefinition *definition : allExercises())
        if (definition->window == window)
            return definition;
    return nullptr;
}

} // namespace catalogue
