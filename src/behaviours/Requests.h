// The requests that action nodes leave for the systems that move, turn and
// fire units: each step an action asks again, and the consuming system drains
// its queue in its own step update.
#pragma once

#include <cstdint>

namespace staticmodel
{
class CloseWeaponSpec;
class RangedWeaponSpec;
} // namespace staticmodel

namespace behaviours
{

inline constexpr uint32_t kNoRequestEntity = 0xFFFFFFFFu;

struct TurnRequest {
    uint32_t entity = kNoRequestEntity;
    // The wanted direction, a unit vector.
    float x = 0;
    float y = 0;
    float rate = 1.0f;
};

struct ChildRotationRequest {
    uint32_t entity = kNoRequestEntity;
    int32_t childLink = 0;
    float rate = 1.0f;
    // Relative to the unit.
    float x = 0;
    float y = 0;
};

struct MoveRequest {
    uint32_t entity = kNoRequestEntity;
    float speedLimit = 0;
    float speedFactor = 1.0f;
    uint8_t stop = 0;
    float stopX = 0;
    float stopY = 0;
};

struct RangedFireRequest {
    uint32_t entity = kNoRequestEntity;
    // The entity that carries the weapon.
    uint32_t firer = kNoRequestEntity;
    uint32_t weaponIndex = 0;
    uint32_t target = kNoRequestEntity;
    int32_t targetHex = -1;
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    uint8_t smoke = 0;
    uint8_t overwatch = 0;
};

struct CloseAttackRequest {
    uint32_t attacker = kNoRequestEntity;
    uint32_t target = kNoRequestEntity;
    const staticmodel::CloseWeaponSpec* weapon = nullptr;
};

struct DriftRequest {
    uint32_t entity = kNoRequestEntity;
    float x = 0;
    float y = 0;
};

struct VerticalSpeedRequest {
    uint32_t entity = kNoRequestEntity;
    float speed = 0;
};

} // namespace behaviours
