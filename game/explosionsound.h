#pragma once
// The explosion of a shot: a falling whistle, then a low rumble.

// Plays it on the speaker; returns when the speaker is silent again.
void PlayExplosionSound();
