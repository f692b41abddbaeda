#pragma once
// What a print loop and the object it prints tell each other: the document's pages, as the object
// counts them when printing begins, and the page being printed now.

struct PrintInfo
{
    int minPage = 1;
    // The last page; 0 until the printed object has counted its pages (then there is none).
    int maxPage = 0;
    int currentPage = 1;
};
