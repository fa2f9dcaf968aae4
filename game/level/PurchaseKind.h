#pragma once

namespace Game {

/// The four purchases of the shop. The numbers are not stored anywhere.
enum class PurchaseKind { Climber = 0, Merge = 1, Speed = 2, Stamina = 3 };

}  // namespace Game
