#pragma once
// The hall of fame "Книга ГЕРОЕВ".

// Opens the window on level 0..3; returns when it has been closed.
void ShowHallOfFame(int level);
