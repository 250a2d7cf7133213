#include "wincontrollers/WindowController.h"

namespace wincontrollers
{

// Out of line, so the class's virtual table has one home.
WindowController::~WindowController() = default;

} // namespace wincontrollers
