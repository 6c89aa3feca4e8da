#pragma once
// Small shared enumerations for placing pictures in outputs and controls.
// Ordinals follow declaration order from 0; settings files store them.

namespace tally {

enum TOrientationVertical { ovTop, ovMiddle, ovBottom };
enum TOrientationHorizontal { ohLeft, ohCenter, ohRight };

}  // namespace tally
