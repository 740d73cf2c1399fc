#pragma once
// The accessible interface of a board (TBoardControl): a table of 100 cells
// named "А-1" .. "К-10", the focus cell as its current child.

// Lets Qt's accessibility ask for it; once is enough, later calls do nothing.
void InstallBoardAccessibility();
