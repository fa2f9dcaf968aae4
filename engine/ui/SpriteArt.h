#pragma once

namespace Engine {

class SpriteAtlas;

/// The interface's built-in pictures, painted in code from distance fields (no image files).
/// Shapes are white unless their colour is the point (the coin, the button backgrounds), so an
/// image's colour tints them. Names:
///   shapes:   "white", "rounded_rect" (sliced), "circle", "ring", "panel" (sliced)
///   pictures: "coin", "gear", "hand", "cloud", "padlock", "flag"
///   buttons (sliced, darker bottom edge): "button_green", "button_blue", "button_orange",
///             "button_grey" (disabled)
///   icons:    "icon_buy_climber", "icon_merge", "icon_speed", "icon_stamina", "icon_music_on",
///             "icon_music_off", "icon_sound_on", "icon_sound_off", "icon_vibration_on",
///             "icon_vibration_off"
class SpriteArt {
public:
    static void PaintAll(SpriteAtlas& atlas);
};

}  // namespace Engine
