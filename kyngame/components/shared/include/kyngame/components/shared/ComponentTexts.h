#pragma once

// Texts that components of two families compare with, kept once.

// The "type" text of an "Objects" row that marks a power-up: a destroyable drops such loot as it is, without
// a loot copy of its own template, and a dropped loot of this type counts as a power-up.
inline constexpr const char16_t* kPowerupLootType = u"Powerup";

// The proximity radius, and its configuration key, within which a vendor or a mission giver turns to the
// player: each acts only on proximity updates of this name.
inline constexpr const char16_t* kConductRadiusName = u"conductRadius";
