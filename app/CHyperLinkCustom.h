#pragma once

#include "CHyperLink.h"

// A step link of the single-file pages: "Select file", "View file" or
// "Save file", placed one under the other down the left of the page.
class CHyperLinkCustom : public CHyperLink {
    Q_OBJECT

public:
    static constexpr int kLeft = 35;
    static constexpr int kTop = 117;
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 28;
    static constexpr int kGap = 8;

    using CHyperLink::CHyperLink;

    // Makes the link for id (61463, 61464 or 61465) a child of parent at its
    // place, with its text and tooltip.
    void CreateLink(QWidget* parent, int id);
};
