#pragma once
// The splash window, also the about window.

// Shows the splash for 2.5 s unless one is open already; does not block.
void ShowSplash();
void CloseSplash();
