#pragma once
// The numbers the grid and its owners share: cell types, cell state bits, the mask bits of a
// GridItem, grid-line modes, column flags, notification codes, scroll requests and the text
// format flags that cells carry.

#include "platform/WinTypes.h"

// Cell types: how text and value follow each other, which editor opens, how the cell is drawn.
constexpr int GCT_TEXT = 0;
constexpr int GCT_CHOICE = 1;
constexpr int GCT_MULTILINE = 2;
constexpr int GCT_INTEGER = 3;
constexpr int GCT_REAL = 4;
constexpr int GCT_DATE = 5;
constexpr int GCT_CURRENCY = 6;
constexpr int GCT_CHECKBOX = 7;
constexpr int GCT_BUTTON = 8;
constexpr int GCT_PLUSMINUS = 9;

// Cell state bits.
constexpr int GVIS_FOCUSED = 0x1;
constexpr int GVIS_SELECTED = 0x2;
constexpr int GVIS_DROPHILITED = 0x4;
constexpr int GVIS_READONLY = 0x8;
constexpr int GVIS_MODIFIED = 0x20;
constexpr int GVIS_NOHILITE = 0x40;
constexpr int GVIS_NOFOCUSFRAME = 0x80;
constexpr int GVIS_CLICKEDIT = 0x100;

// Which fields of a GridItem take part.
constexpr int GVIF_TEXT = 0x1;
constexpr int GVIF_VALUE = 0x2;
constexpr int GVIF_TYPE = 0x4;
constexpr int GVIF_IMAGE = 0x8;
constexpr int GVIF_STATE = 0x10;
constexpr int GVIF_BKCLR = 0x20;
constexpr int GVIF_FGCLR = 0x40;
constexpr int GVIF_FORMAT = 0x80;
constexpr int GVIF_FONT = 0x100;
constexpr int GVIF_ELLIPSIS = 0x200;
constexpr int GVIF_USERWORD = 0x1000;
constexpr int GVIF_VALUE2 = 0x2000;

// Grid lines.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// Column fit modes.
constexpr int GFIT_NONE = 0;
constexpr int GFIT_STRETCH = 1;
constexpr int GFIT_PROPORTIONAL = 2;

// Column flags.
constexpr int GCF_NOHEADERSORT = 0x1; // a heading click does not sort by the column
constexpr int GCF_NOTIEBREAK = 0x2;   // the column takes no part in breaking ties

// Cell ellipsis.
constexpr int GELLIPSIS_NONE = 0;
constexpr int GELLIPSIS_END = 1;
constexpr int GELLIPSIS_PATH = 2;
constexpr int GELLIPSIS_WORD = 3;

// Notification codes.
constexpr int GVN_CLICK = -2;
constexpr int GVN_DBLCLICK = -3;
constexpr int GVN_FOCUSCHANGING = -100;
constexpr int GVN_FOCUSCHANGED = -101;
constexpr int GVN_CELLDESTROYED = -103;
constexpr int GVN_BEGINEDIT = -105;
constexpr int GVN_ENDEDIT = -106;
constexpr int GVN_BEGINDRAG = -109;
constexpr int GVN_KEYDOWN = -120;
constexpr int GVN_ROWSELCHANGING = -123;
constexpr int GVN_ROWSELCHANGED = -124;
constexpr int GVN_SELCHANGED = -126;
constexpr int GVN_ROWDELETED = -128;
constexpr int GVN_DRAWBUTTON = -129;
constexpr int GVN_SORTSTARTING = -130;
constexpr int GVN_SORTENDED = -131;

// The control id of every in-place editor.
constexpr int IDC_INPLACE_EDIT = 8;

// Scroll requests (the same numbers serve up/left and down/right).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// Keys as the editors and the grid report them (characters are their own codes).
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_LINEFEED = 10;
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;
constexpr int VK_NEXT = 34;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_INSERT = 45;
constexpr int VK_ADD = 107; // the numeric keypad's plus
constexpr int VK_F2 = 113;
constexpr int VK_LBUTTON = 1; // an edit started by the mouse

// Alignment styles of an in-place edit box.
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;

// Text format flags of a cell.
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// The character that stands for a carriage return in cell texts and editors.
constexpr char16_t kPilcrow = 0x00B6;
