#include "catalogue/Catalogue.h"

namespace assembly {

const std::vector<const ExerciseDefinition *> &allExercises()
{
    static const std::vector<const ExerciseDefinition *> all = {
        &catalogue::frmzpxgear(), &catalogue::frmzpc4(),  &catalogue::frmzpBianjuqi(),
        &catalogue::frmzpc2(),    &catalogue::frmzpcsq(), &catalogue::frmzpc1c3(),
        &catalogue::frmzc_wk(),   &catalogue::frmzpassemble(),
    };
    return all;
}

const ExerciseDefinition *exerciseDefinition(const QString &window)
{
    for (const ExerciseDefinition *definition : allExercises())
        if (definition->window == window)
            return definition;
    return nullptr;
}

} // namespace assembly
