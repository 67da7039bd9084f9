#pragma once

// Where the viewer's browser, signal and status line go when the window is
// resized, in twips: pure, so that its rules are tested without widgets.

namespace quorvik {

struct ViewerMeasures {
    double innerWidth = 0, innerHeight = 0;
    double browserLeft = 0, browserTop = 0;
    double panelHeight = 0;
    bool panelVisible = true;
    double runButtonRight = 0; ///< right edge of the run button
    double signalWidth = 0;
    double statusLeft = 0;
    bool maximised = false;
};

struct ViewerPlaces {
    bool placeHeight = false; ///< the browser's height is set
    double browserHeight = 0;
    double growInnerHeightTo = 0; ///< > 0: the window is made this tall inside
    bool placeWidth = false;
    double browserWidth = 0, signalLeft = 0, statusWidth = 0;
    double growInnerWidthTo = 0;
};

inline ViewerPlaces viewerPlaces(const ViewerMeasures &m)
{
    ViewerPlaces p;
    if (m.browserTop + 2 * m.panelHeight <= m.innerHeight) {
        p.placeHeight = true;
        p.browserHeight = m.innerHeight - m.browserTop - (m.panelVisible ? m.panelHeight : 0);
    } else if (!m.maximised) {
        p.growInnerHeightTo = m.browserTop + 2 * m.panelHeight;
    }
    if (m.browserLeft + m.runButtonRight <= m.innerWidth) {
        p.placeWidth = true;
        p.browserWidth = m.innerWidth - 2 * m.browserLeft;
        p.signalLeft = m.innerWidth - m.browserLeft - m.signalWidth;
        p.statusWidth = p.signalLeft - m.statusLeft;
    } else if (!m.maximised) {
        p.growInnerWidthTo = m.browserLeft + m.runButtonRight;
    }
    return p;
}

} // namespace quorvik
