/*
 * Moves the by-value arguments into the const members, which cannot be changed once the
 * constructor has run.
 */
#include "art/FormationLayout.h"

#include <utility>

FormationLayout::FormationLayout(
    std::vector<FormationFigure> figures_, std::string name_, std::string basename_, bool usesFigureFacings_)
    : figures(std::move(figures_))
    , name(std::move(name_))
    , basename(std::move(basename_))
    , usesFigureFacings(usesFigureFacings_)
{
}
