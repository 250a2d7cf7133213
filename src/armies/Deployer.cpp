#include "armies/Deployer.h"

#include "behaviours/DeployEntity.h"

namespace armies
{

void shiftChildPositions(uint32_t entity, t2d::utils::Vec3 oldPosition, t2d::utils::Vec3 newPosition,
    state::EntityManager& entities)
{
    // The deployment action moves children the same way; one body serves both.
    behaviours::moveLinkedChildren(entity, oldPosition, newPosition, entities);
}

} // namespace armies
