#pragma once
// The Windows paper number (DMPAPER_*) of a paper size by its PWG media name
// ("iso_a4_210x297mm" is 9, "na_letter_8.5x11in" is 1); 0 when the size has none.

#include <QString>

int WindowsPaperNumber(const QString& pwgMediaName);
