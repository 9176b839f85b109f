// Preparing a help page for layout: the page is parsed with gumbo, its tree measured against
// the limits a page may reach (depth, tables, spans), and written back as clean HTML (or as
// its text alone when it goes past them). Parsing runs on a thread of its own with a stack
// large enough for the deepest page allowed.
#include "htmlprepare.h"

#include <gumbo.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "htmlnesting.h"
#include "htmlstylecheck.h"

namespace {

// ---- The page's tree ---------------------------------------------------------------------

bool IsVoidElement(GumboTag T) {
  switch (T) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
      return true;
    default:
      return false;
  }
}

bool IsRawText(GumboTag T) {
  return T == GUMBO_TAG_SCRIPT || T == GUMBO_TAG_STYLE || T == GUMBO_TAG_XMP || T == GUMBO_TAG_IFRAME ||
         T == GUMBO_TAG_NOEMBED || T == GUMBO_TAG_NOFRAMES || T == GUMBO_TAG_PLAINTEXT;
}

std::string TagName(const GumboElement& E) {
  if (E.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(E.tag);
  GumboStringPiece Piece = E.original_tag;
  gumbo_tag_from_original_text(&Piece);
  std::string Name(Piece.data ? Piece.data : "", Piece.length);
  std::transform(Name.begin(), Name.end(), Name.begin(), [](unsigned char C) { return std::tolower(C); });
  return Name;
}

bool IsPlainName(const std::string& Name) {
  if (Name.empty()) return false;
  return std::all_of(Name.begin(), Name.end(), [](unsigned char C) {
    return std::isalnum(C) || C == '-' || C == '_' || C == ':' || C == '.' || C >= 0x80;
  });
}

const GumboVector& Children(const GumboNode* N) {
  return N->type == GUMBO_NODE_DOCUMENT ? N->v.document.children : N->v.element.children;
}

std::string NodeText(const GumboNode* N) {
  std::string Text;
  const GumboVector& C = Children(N);
  for (unsigned I = 0; I < C.length; ++I) {
    auto* Child = static_cast<const GumboNode*>(C.data[I]);
    if (Child->type == GUMBO_NODE_TEXT || Child->type == GUMBO_NODE_WHITESPACE ||
        Child->type == GUMBO_NODE_CDATA)
      Text += Child->v.text.text;
  }
  return Text;
}

int SpanValue(const char* V) {
  long N = 0;
  for (const char* P = V; *P && std::isdigit(static_cast<unsigned char>(*P)) && N < 1000000; ++P)
    N = N * 10 + (*P - '0');
  return static_cast<int>(N);
}

// What a walk of the tree found.
struct TTreeReport {
  int Depth = 0;
  int TableDepth = 0;
  int Elements = 0;
  bool StyleRejected = false;
  int SelectorsLeft = 0;
  bool SpanTooWide = false;
};

bool IsTableFamily(GumboTag T) {
  switch (T) {
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
      return true;
    default:
      return false;
  }
}

// How many tables enclose a node, itself included.
int TableDepthOf(const GumboNode* N) {
  int Depth = 0;
  for (; N; N = N->parent)
    if (N->type == GUMBO_NODE_ELEMENT && N->v.element.tag == GUMBO_TAG_TABLE &&
        N->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
      ++Depth;
  return Depth;
}

// Visits every node without recursion; Visit(node, depth) for each, depth 1 at the root's
// children of the document.
template <class F>
void WalkTree(const GumboNode* Root, F Visit) {
  struct TFrame {
    const GumboNode* Node;
    unsigned Next;
    int Depth;
  };
  std::vector<TFrame> Stack{{Root, 0, 0}};
  while (!Stack.empty()) {
    TFrame& Top = Stack.back();
    const GumboVector& C = Children(Top.Node);
    if (Top.Next >= C.length) {
      Stack.pop_back();
      continue;
    }
    auto* Child = static_cast<const GumboNode*>(C.data[Top.Next++]);
    int Depth = Top.Depth + 1;
    Visit(Child, Depth);
    if (Child->type == GUMBO_NODE_ELEMENT || Child->type == GUMBO_NODE_TEMPLATE)
      Stack.push_back({Child, 0, Depth});
  }
}

TTreeReport Inspect(const GumboNode* Document, const THtmlSourceLimits& Limits) {
  TTreeReport R;
  R.SelectorsLeft = Limits.MaxSelectors;
  WalkTree(Document, [&](const GumboNode* N, int Depth) {
    if (N->type != GUMBO_NODE_ELEMENT && N->type != GUMBO_NODE_TEMPLATE) return;
    R.Depth = std::max(R.Depth, Depth);
    ++R.Elements;
    const GumboElement& E = N->v.element;
    if (E.tag == GUMBO_TAG_TABLE) R.TableDepth = std::max(R.TableDepth, TableDepthOf(N));
    if (E.tag == GUMBO_TAG_STYLE && E.tag_namespace == GUMBO_NAMESPACE_HTML &&
        !AcceptStyleSheet(NodeText(N), R.SelectorsLeft, Limits))
      R.StyleRejected = true;
    if (E.tag == GUMBO_TAG_TD || E.tag == GUMBO_TAG_TH) {
      for (unsigned I = 0; I < E.attributes.length; ++I) {
        auto* A = static_cast<const GumboAttribute*>(E.attributes.data[I]);
        if ((!std::strcmp(A->name, "colspan") || !std::strcmp(A->name, "rowspan")) &&
            SpanValue(A->value) > Limits.MaxSpan)
          R.SpanTooWide = true;
      }
    }
  });
  return R;
}

void AppendEscaped(std::string& Out, std::string_view Text, bool Attribute) {
  for (char C : Text) {
    switch (C) {
      case '&':
        Out += "&amp;";
        break;
      case '<':
        Out += "&lt;";
        break;
      case '>':
        Out += "&gt;";
        break;
      case '"':
        if (Attribute)
          Out += "&quot;";
        else
          Out += C;
        break;
      default:
        Out += C;
    }
  }
}

// Raw text as it stands, except that nothing in it can end its element early.
void AppendRaw(std::string& Out, const std::string& Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    Out += Text[I];
    if (Text[I] == '<' && I + 1 < Text.size() && Text[I + 1] == '/') Out += '\\';
  }
}

// Writes the tree back as HTML. Elements deeper than the limit lose their tags but keep
// their text; deep style blocks and over-wide cell spans are tamed on the way.
std::string Serialize(const GumboOutput* Output, const THtmlSourceLimits& Limits) {
  std::string Out;
  if (Output->document->v.document.has_doctype) Out += "<!DOCTYPE html>";
  struct TFrame {
    const GumboNode* Node;
    unsigned Next;
    int Depth;
    bool Emitted;  // its start tag was written, so its end tag is due
    bool Raw;      // text inside is raw text
    bool Hidden;   // script or style content of a flattened element: dropped
    int Tables;    // tables around the node, counted in the page as it came
    std::string Name;
  };
  std::vector<TFrame> Stack{{Output->document, 0, 0, false, false, false, 0, {}}};
  int Elements = 0;
  int SelectorsLeft = Limits.MaxSelectors;
  while (!Stack.empty()) {
    TFrame& Top = Stack.back();
    const GumboVector& C = Children(Top.Node);
    if (Top.Next >= C.length) {
      if (Top.Emitted) Out += "</" + Top.Name + ">";
      Stack.pop_back();
      continue;
    }
    auto* N = static_cast<const GumboNode*>(C.data[Top.Next++]);
    bool Raw = Top.Raw, Hidden = Top.Hidden;
    int Depth = Top.Depth + 1;
    switch (N->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        if (Hidden) break;
        if (Raw)
          AppendRaw(Out, N->v.text.text);
        else
          AppendEscaped(Out, N->v.text.text, false);
        break;
      case GUMBO_NODE_ELEMENT: {
        const GumboElement& E = N->v.element;
        std::string Name = TagName(E);
        bool Html = E.tag_namespace == GUMBO_NAMESPACE_HTML;
        int Tables = Top.Tables + (Html && E.tag == GUMBO_TAG_TABLE ? 1 : 0);
        // Tables nested too deeply lose their table structure; their cells' text stays.
        bool TableTooDeep = Html && IsTableFamily(E.tag) && Tables > Limits.MaxTableDepth;
        bool Emit = Depth <= Limits.MaxDepth && IsPlainName(Name) && !Hidden && !TableTooDeep &&
                    Elements < Limits.MaxElements;
        if (Emit) ++Elements;
        bool IsRaw = IsRawText(E.tag) && E.tag_namespace == GUMBO_NAMESPACE_HTML;
        bool Drop = (!Emit && IsRaw) || (E.tag == GUMBO_TAG_STYLE && Html && !Hidden &&
                                         !AcceptStyleSheet(NodeText(N), SelectorsLeft, Limits));
        if (Emit && !Drop) {
          Out += "<" + Name;
          for (unsigned I = 0; I < E.attributes.length; ++I) {
            auto* A = static_cast<const GumboAttribute*>(E.attributes.data[I]);
            std::string AName = A->name;
            if (!IsPlainName(AName)) continue;
            std::string Value = A->value;
            if ((E.tag == GUMBO_TAG_TD || E.tag == GUMBO_TAG_TH) &&
                (AName == "colspan" || AName == "rowspan") && SpanValue(A->value) > Limits.MaxSpan)
              Value = std::to_string(Limits.MaxSpan);
            Out += " " + AName + "=\"";
            AppendEscaped(Out, Value, true);
            Out += "\"";
          }
          Out += ">";
        }
        if (IsVoidElement(E.tag) && E.tag_namespace == GUMBO_NAMESPACE_HTML) break;
        Stack.push_back({N, 0, Depth, Emit && !Drop, Raw || (IsRaw && Emit), Hidden || Drop, Tables, Name});
        break;
      }
      default:  // comments and template contents are left out
        break;
    }
  }
  return Out;
}

// The page's text alone, in one pre-formatted block, keeping its title.
std::string TextOnly(const GumboOutput* Output) {
  std::string Title, Text;
  bool HaveTitle = false;
  WalkTree(Output->document, [&](const GumboNode* N, int) {
    if (N->type == GUMBO_NODE_ELEMENT && N->v.element.tag == GUMBO_TAG_TITLE && !HaveTitle) {
      Title = NodeText(N);
      HaveTitle = true;
    }
    if (N->type != GUMBO_NODE_TEXT && N->type != GUMBO_NODE_WHITESPACE && N->type != GUMBO_NODE_CDATA) return;
    const GumboNode* P = N->parent;
    if (P && P->type == GUMBO_NODE_ELEMENT &&
        (P->v.element.tag == GUMBO_TAG_SCRIPT || P->v.element.tag == GUMBO_TAG_STYLE ||
         P->v.element.tag == GUMBO_TAG_TITLE))
      return;
    Text += N->v.text.text;
  });
  std::string Out = "<!DOCTYPE html><html><head><title>";
  AppendEscaped(Out, Title, false);
  Out += "</title></head><body><div style=\"white-space: pre-wrap\">";
  AppendEscaped(Out, Text, false);
  Out += "</div></body></html>";
  return Out;
}

struct TPrepareJob {
  const std::string* Source;
  THtmlSourceLimits Limits;
  std::string Result;
  bool Degraded = false;
};

// The thread that prepares pages: started with the first page and kept, so that a page
// costs no thread of its own. It serves pages whose trees fit its stack.
class TPrepareThread {
 public:
  static constexpr std::size_t Stack = 8u << 20;
  // The thread, started on the first call; null when no thread can be started.
  static TPrepareThread* Instance();
  // Prepares the page on the thread and waits for it; false when the thread is busy with
  // another caller's page.
  bool Run(TPrepareJob& Job);

 private:
  std::mutex FBusy;   // held by the caller whose page is prepared
  std::mutex FMutex;  // guards FJob
  std::condition_variable FWake;
  TPrepareJob* FJob = nullptr;

  static void* Main(void* Arg);
};

GumboOutput* Parse(const std::string& Text) {
  GumboOptions Options = kGumboDefaultOptions;
  Options.max_errors = 0;  // the errors are of no use here
  return gumbo_parse_with_options(&Options, Text.data(), Text.size());
}

void Destroy(GumboOutput* Output) {
  GumboOptions Options = kGumboDefaultOptions;
  gumbo_destroy_output(&Options, Output);
}

bool WithinLimits(const TTreeReport& R, const THtmlSourceLimits& Limits) {
  return R.Depth <= Limits.MaxDepth && R.TableDepth <= Limits.MaxTableDepth &&
         R.Elements <= Limits.MaxElements && !R.StyleRejected && !R.SpanTooWide;
}

void* RunPrepare(void* Arg) {
  auto* Job = static_cast<TPrepareJob*>(Arg);
  std::string Limited = LimitTextNesting(*Job->Source, Job->Limits);
  bool Changed = Limited != *Job->Source;
  GumboOutput* Output = Parse(Limited);
  if (!Output) {
    Job->Result = "<html><body></body></html>";
    Job->Degraded = true;
    return nullptr;
  }
  if (WithinLimits(Inspect(Output->document, Job->Limits), Job->Limits)) {
    Job->Degraded = Changed;
    Job->Result = std::move(Limited);
  } else {
    Job->Degraded = true;
    std::string Rebuilt = Serialize(Output, Job->Limits);
    // A rebuilt page is parsed once more: only one that stays within the limits is used.
    GumboOutput* Again = Parse(Rebuilt);
    bool Fine = Again && WithinLimits(Inspect(Again->document, Job->Limits), Job->Limits);
    if (Again) Destroy(Again);
    Job->Result = Fine ? std::move(Rebuilt) : TextOnly(Output);
  }
  Destroy(Output);
  return nullptr;
}

// The stack a page of this size needs at most: room for the deepest tree it can make. The
// stack is only reserved address space until it is used.
std::size_t StackFor(const std::string& Utf8) {
  return std::clamp<std::size_t>(Utf8.size() * 64, TPrepareThread::Stack, 1024u << 20);
}

bool RunOnThreadOfItsOwn(TPrepareJob& Job, std::size_t Stack) {
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setstacksize(&Attr, Stack);
  pthread_t Thread;
  bool Started = pthread_create(&Thread, &Attr, RunPrepare, &Job) == 0;
  if (Started) pthread_join(Thread, nullptr);
  pthread_attr_destroy(&Attr);
  return Started;
}

}  // namespace

TPrepareThread* TPrepareThread::Instance() {
  // Made once and never freed: the thread waits for pages until the process ends.
  static TPrepareThread* const Thread = [] {
    auto* T = new TPrepareThread();
    pthread_attr_t Attr;
    pthread_attr_init(&Attr);
    pthread_attr_setstacksize(&Attr, Stack);
    pthread_attr_setdetachstate(&Attr, PTHREAD_CREATE_DETACHED);
    pthread_t Id;
    bool Started = pthread_create(&Id, &Attr, &TPrepareThread::Main, T) == 0;
    pthread_attr_destroy(&Attr);
    if (Started) return T;
    delete T;
    return static_cast<TPrepareThread*>(nullptr);
  }();
  return Thread;
}

void* TPrepareThread::Main(void* Arg) {
  auto* Self = static_cast<TPrepareThread*>(Arg);
  std::unique_lock<std::mutex> Lock(Self->FMutex);
  for (;;) {
    Self->FWake.wait(Lock, [&] { return Self->FJob != nullptr; });
    TPrepareJob* Job = Self->FJob;
    Lock.unlock();
    RunPrepare(Job);
    Lock.lock();
    Self->FJob = nullptr;
    Self->FWake.notify_all();
  }
}

bool TPrepareThread::Run(TPrepareJob& Job) {
  // One page at a time; a page that comes while another is prepared gets a thread of its own.
  std::unique_lock<std::mutex> Busy(FBusy, std::try_to_lock);
  if (!Busy.owns_lock()) return false;
  std::unique_lock<std::mutex> Lock(FMutex);
  FJob = &Job;
  FWake.notify_all();
  FWake.wait(Lock, [&] { return FJob == nullptr; });
  return true;
}

std::string PrepareHtml(const std::string& Utf8, const THtmlSourceLimits& Limits, bool* Degraded) {
  TPrepareJob Job{&Utf8, Limits, {}, false};
  // Most pages fit the stack of the thread that stays; a page that could build a deeper
  // tree gets a thread with room for it.
  const std::size_t Stack = StackFor(Utf8);
  TPrepareThread* Shared = Stack <= TPrepareThread::Stack ? TPrepareThread::Instance() : nullptr;
  if (!(Shared && Shared->Run(Job)) && !RunOnThreadOfItsOwn(Job, Stack)) {
    // No thread: without the check the page cannot be trusted to the layout engine.
    Job.Result = "<html><body></body></html>";
    Job.Degraded = true;
  }
  if (Degraded) *Degraded = Job.Degraded;
  return std::move(Job.Result);
}
