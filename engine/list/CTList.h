#pragma once

#include <cstdint>

// The program's intrusive singly linked list. Every element type carries its
// own `m_pNext` link and a virtual destructor; the list owns its elements and
// deletes them when it is destroyed. Readers walk from m_pHead through the
// links; m_nCount is informative only.
template <typename T>
class CTList {
public:
    CTList() = default;
    CTList(const CTList&) = delete;
    CTList& operator=(const CTList&) = delete;
    virtual ~CTList() { RemoveAll(); }

    // Links a newly allocated element at the tail and takes ownership of it.
    void Add(T* element)
    {
        element->m_pNext = nullptr;
        if (m_pHead == nullptr) {
            m_pHead = element;
        } else {
            m_pTail->m_pNext = element;
        }
        m_pTail = element;
        ++m_nCount;
    }

    void RemoveAll()
    {
        T* element = m_pHead;
        while (element != nullptr) {
            T* next = element->m_pNext;
            delete element;
            element = next;
        }
        m_pHead = nullptr;
        m_pTail = nullptr;
        m_nCount = 0;
    }

    T* m_pHead = nullptr;
    T* m_pTail = nullptr;
    int32_t m_nCount = 0;
};
