#pragma once

#include <cstdint>

// Helpers for every list of the engine that chains its elements through
// `m_pNext`, whether a CTList or a list class of its own.

// Links element at the tail of the list held as (head, tail).
template <typename T>
void LinkAtTail(T*& head, T*& tail, T* element)
{
    element->m_pNext = nullptr;
    if (head == nullptr)
        head = element;
    else
        tail->m_pNext = element;
    tail = element;
}

// The same for a list that also keeps its count.
template <typename T>
void LinkAtTail(T*& head, T*& tail, int32_t& count, T* element)
{
    LinkAtTail(head, tail, element);
    ++count;
}

// Deletes every element from head on and leaves the list (head, tail) empty.
template <typename T>
void DeleteChain(T*& head, T*& tail)
{
    T* element = head;
    while (element != nullptr) {
        T* next = element->m_pNext;
        delete element;
        element = next;
    }
    head = nullptr;
    tail = nullptr;
}

// The same for a list that also keeps its count.
template <typename T>
void DeleteChain(T*& head, T*& tail, int32_t& count)
{
    DeleteChain(head, tail);
    count = 0;
}

// Unlinks and deletes every element from head on for which drop(k) answers
// true, k counting the elements from 0; answers how many went.
template <typename T, typename Drop>
int32_t DeleteWhere(T*& head, T*& tail, Drop drop)
{
    int32_t dropped = 0;
    T* kept = nullptr;
    T* element = head;
    for (uint32_t k = 0; element != nullptr; ++k) {
        T* next = element->m_pNext;
        if (drop(k)) {
            (kept ? kept->m_pNext : head) = next;
            delete element;
            ++dropped;
        } else {
            kept = element;
        }
        element = next;
    }
    tail = kept;
    return dropped;
}

// The number of elements from head on, walked.
template <typename T>
uint32_t ChainLength(const T* head)
{
    uint32_t count = 0;
    for (; head != nullptr; head = head->m_pNext)
        ++count;
    return count;
}

// The element at position (counting from head = 0), or null past the end.
template <typename T>
T* ChainAt(T* head, uint64_t position)
{
    for (uint64_t at = 0; head != nullptr; head = head->m_pNext, ++at)
        if (at == position)
            return head;
    return nullptr;
}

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
    void Add(T* element) { LinkAtTail(m_pHead, m_pTail, m_nCount, element); }
    void RemoveAll() { DeleteChain(m_pHead, m_pTail, m_nCount); }

    T* m_pHead = nullptr;
    T* m_pTail = nullptr;
    int32_t m_nCount = 0;
};
