/*
 * Counts the holders of a heap object that deletes itself when the last lets go.
 */
#include "CWindowLife.h"

#include <new>

CWindowLife *CWindowLife::Begin()
{
    return new (std::nothrow) CWindowLife();
}

void CWindowLife::Release()
{
    if (--m_nHolders == 0)
        delete this;
}
