#include "htmlstyle.h"

// How HTML's standard elements look before a page styles them: block and inline flow,
// headings, paragraphs, lists, tables, links, pre-formatted and quoted text, forms' text.
const char* const HtmlDefaultStyleSheet = R"css(
html { display: block; }
head, script, style, title, meta, link, base, template, datalist, param, noembed, noframes,
area, [hidden] { display: none; }

body { display: block; margin: 8px; }

address, article, aside, blockquote, center, details, dialog, dir, div, dl, dd, dt,
fieldset, figcaption, figure, footer, form, header, hgroup, hr, legend, listing, main,
menu, nav, ol, p, plaintext, pre, section, summary, ul, xmp, h1, h2, h3, h4, h5, h6 {
  display: block;
}

p { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin: 1em 40px; }
address { font-style: italic; }
center { text-align: center; }
hr {
  margin: 0.5em auto;
  height: 0;
  border-style: inset;
  border-width: 1px;
  border-color: #A0A0A0;
  color: #A0A0A0;
}

h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { font-size: 1em; margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }

ul, menu, dir { list-style-type: disc; margin: 1em 0; padding-left: 40px; }
ol { list-style-type: decimal; margin: 1em 0; padding-left: 40px; }
li { display: list-item; }
ul ul, ol ul, ul ol, ol ol { margin-top: 0; margin-bottom: 0; }
ul ul, ol ul { list-style-type: circle; }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square; }
dl { margin: 1em 0; }
dd { margin-left: 40px; }

table {
  display: table;
  border-collapse: separate;
  border-spacing: 2px;
  text-indent: 0;
}
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
colgroup { display: table-column-group; }
col { display: table-column; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }

b, strong { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
big { font-size: larger; }
small { font-size: smaller; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
abbr[title], acronym[title] { text-decoration: underline; }
mark { background-color: #FFFF00; color: #000000; }
nobr { white-space: nowrap; }

pre, xmp, plaintext, listing { white-space: pre; margin: 1em 0; }
pre, code, kbd, samp, tt, xmp, plaintext, listing { font-family: monospace; }
pre, xmp, plaintext, listing { font-size: 13px; }
code, kbd, samp, tt { font-size: 0.85em; }
textarea { font-family: monospace; white-space: pre-wrap; }

q:before { content: "“"; }
q:after { content: "”"; }

a:link { color: #0000EE; text-decoration: underline; cursor: pointer; }
img { display: inline-block; border: 0; }
a:link img { border: 0; }

fieldset { margin: 0 2px; padding: 0.35em 0.75em 0.625em; border: 2px groove #C0C0C0; }
button, input, select, textarea { display: inline-block; }
)css";
