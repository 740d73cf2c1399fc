#pragma once
// Which speaker the platform has: the NT family of Windows beeps through the
// system; everywhere else the speaker is played on the sound card.

bool IsNtPlatform();
