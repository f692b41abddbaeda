#pragma once
// How a bitmap page without a pack prints at "same size": at the size its file states (the view
// option "size specified in the file", BmpSizeHeader) or pixel to pixel on the target (the
// default). The view options set it when they are loaded and whenever the operator changes them;
// pages read it on any thread.

// True: the size given in the file; false: pixel to pixel.
bool IsBitmapSizeFromFile();
void SetBitmapSizeFromFile(bool fromFile);
