// Preparing a page's bytes for the layout engine, in one include: the character encodings
// (htmlencoding.h), the limits a page is kept within (htmllimits.h), the nesting judged from
// the text (htmlnesting.h), the style sheet checks (htmlstylecheck.h), and the parse, tree
// walk and rebuilding that tie them together (htmlprepare.h).
#pragma once

#include "htmlencoding.h"
#include "htmllimits.h"
#include "htmlnesting.h"
#include "htmlprepare.h"
#include "htmlstylecheck.h"
