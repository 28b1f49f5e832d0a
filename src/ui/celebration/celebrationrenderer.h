#pragma once

#include "core/celebration/celebrationscene.h"

#include <QImage>
#include <QSizeF>

class QPainter;

namespace brisvel::ui {

class CelebrationTextures;

// Draws a celebration scene into a transparent layer of the scene's size times `scale` (device pixels
// per point): nodes in depth order (tree order among equal depths), sprites from the tinted texture
// cache through the sprite compositor (additive or alpha), shapes as stroked paths. Additive sprites
// add onto what the layer already holds (the sky), as on a layer of its own over the app. The scene's
// y axis points up; the layer's down.
void renderCelebrationScene(QImage& layer, const core::CelebrationScene& scene, CelebrationTextures& textures,
                            double scale);
// The same through a layer kept for the purpose, then laid over what `painter` already drew.
void paintCelebrationScene(QPainter& painter, const core::CelebrationScene& scene,
                           CelebrationTextures& textures);

} // namespace brisvel::ui
