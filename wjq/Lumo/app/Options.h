#pragma once
// The view options: the units lengths are shown in, the size at which packs are viewed and how
// bitmaps print at "same size". One process-wide instance, loaded at start-up and saved at
// shutdown in the registry section "General" (next to the general settings):
//
//   "UseMetricUnits"  integer  0 inches, 1 millimetres (a display choice: geometry stays in inches)
//   "ViewSizeWidth"   string   inches, written with one decimal, default "11"
//   "ViewSizeHeight"  string   the same
//   "BmpSizeHeader"   integer  same-size bitmaps: 0 pixel to pixel, 1 the size given in the file
//
// Used on the user-interface thread only.

class Registry;

struct Options
{
    // The view size that a missing, damaged or non-positive value stands for.
    static constexpr float kDefaultViewSize = 11.0f;

    bool useMetricUnits = false;
    float viewSizeWidth = 0.0f;  // inches
    float viewSizeHeight = 0.0f; // inches
    bool bmpSizeHeader = false;

    // The process-wide options, made on first use with every field zero until Load.
    static Options& Instance();

    // Replaces the process-wide options with those stored in "General"; never fails.
    static void Load();
    static void Load(Registry& registry);
    // Stores the process-wide options in "General". Write errors are dropped; the registry reaches
    // the disk when the application flushes it.
    static void Save();
    static void Save(Registry& registry);

    // A view size as it may be used: one that is not a number, is 0 or less, or is beyond what a
    // float holds becomes kDefaultViewSize (packs viewed at size 0 would divide by zero).
    static float UsableViewSize(double inches);
};
