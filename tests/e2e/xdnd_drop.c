/* Drops one file on a window the way a file manager does, through the X
 * drag-and-drop protocol (XDND): enter, position, drop, then hands the
 * file's URI over the XdndSelection when the target asks for it, and waits
 * for the target to say it finished. xdotool can move and click but not drop.
 *
 *   xdnd_drop WINDOW_ID PATH     exit 0 once the target accepted and finished
 *                                with the drop, 1 otherwise (with one line on stderr)
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

/* Shared by main and the helpers below; main fills them in before the first message is sent. */
static Display *display;
static Window source, target;
static Atom xdnd_aware, xdnd_enter, xdnd_position, xdnd_status, xdnd_drop, xdnd_finished, xdnd_selection,
    xdnd_action_copy, uri_list;

/* Every XDND message to the target carries the source window in its first slot, so callers give
   only the other four. With format 32 Xlib takes the data as longs, even where a long has 64 bits. */
static void send_to_target(Atom type, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)source;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  /* With an empty event mask the X server delivers the event to the client that created the
     window, whatever events that client selected. */
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* file:// URI of an absolute path, every byte outside the unreserved set escaped. */
static char *file_uri(const char *path) {
  static const char *keep = "-._~/";
  size_t length = strlen(path);
  char *uri = malloc(7 + 3 * length + 3);
  if (uri == NULL) return NULL;
  char *out = uri + sprintf(uri, "file://");
  /* Read as unsigned char, since a plain char may be negative and %02X would then print eight
     digits. The UTF-8 bytes C3 A9 come out as %C3%A9. */
  for (const unsigned char *p = (const unsigned char *)path; *p; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || strchr(keep, *p)) {
      *out++ = (char)*p;
    } else {
      out += sprintf(out, "%%%02X", *p);
    }
  }
  /* Lines in a text/uri-list end with CR LF. The caller frees the string. */
  strcpy(out, "\r\n");
  return uri;
}

/* Waits up to `seconds` for the next event; 0 on timeout. */
static int next_event(XEvent *event, double seconds) {
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    /* Asked before select, because events may already lie in Xlib's own queue, where the socket no
       longer shows them as readable. */
    if (XPending(display) > 0) {
      XNextEvent(display, event);
      return 1;
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* Worked out again on each turn from the same start, so a wake-up that brings no whole event
       does not lengthen the wait. */
    double left = seconds - ((double)(now.tv_sec - start.tv_sec) + (double)(now.tv_nsec - start.tv_nsec) / 1e9);
    if (left <= 0) return 0;
    int fd = ConnectionNumber(display);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    /* Splits the rest into whole seconds and microseconds: 2.25 becomes 2 and 250000. */
    struct timeval wait = {(time_t)left, (suseconds_t)((left - (double)(time_t)left) * 1e6)};
    /* The result is not needed: after data, a timeout or an interruption alike, the loop looks at
       the queue and the clock again. */
    select(fd + 1, &fds, NULL, NULL, &wait);
  }
}

/* Returns the exit code, so main can report and leave in one statement. */
static int fail(const char *what) {
  fprintf(stderr, "xdnd_drop: %s\n", what);
  return 1;
}

int main(int argc, char **argv) {
  if (argc != 3 || argv[2][0] != '/') {
    fprintf(stderr, "usage: xdnd_drop WINDOW_ID /ABSOLUTE/PATH\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (display == NULL) return fail("no display");
  /* Base 0 takes the id in decimal or, with 0x in front, in hexadecimal. */
  target = (Window)strtoul(argv[1], NULL, 0);
  char *uri = file_uri(argv[2]);
  if (uri == NULL) return fail("out of memory");

  xdnd_aware = XInternAtom(display, "XdndAware", False);
  xdnd_enter = XInternAtom(display, "XdndEnter", False);
  xdnd_position = XInternAtom(display, "XdndPosition", False);
  xdnd_status = XInternAtom(display, "XdndStatus", False);
  xdnd_drop = XInternAtom(display, "XdndDrop", False);
  xdnd_finished = XInternAtom(display, "XdndFinished", False);
  xdnd_selection = XInternAtom(display, "XdndSelection", False);
  xdnd_action_copy = XInternAtom(display, "XdndActionCopy", False);
  uri_list = XInternAtom(display, "text/uri-list", False);

  /* The target says which protocol version it speaks. */
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *value = NULL;
  /* A window without the property still gives Success, with a count of 0, so the count has to be
     checked as well. Xlib hands back 32-bit items as longs, which is why the value is read through
     an Atom pointer. */
  if (XGetWindowProperty(display, target, xdnd_aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &value) !=
          Success ||
      count != 1) {
    return fail("the window is not XdndAware");
  }
  long version = (long)*(Atom *)value;
  XFree(value);
  /* Both sides speak the lower of their versions, and 5 is the highest used here. */
  if (version > 5) version = 5;

  /* Never mapped, so nothing appears on screen; it only gives the drag a source and the selection
     an owner. */
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  /* Taken before the first message, because a target may ask for the data as soon as the drag is
     over it. Setting the owner reports nothing back, so the next line asks who owns it. */
  XSetSelectionOwner(display, xdnd_selection, source, CurrentTime);
  if (XGetSelectionOwner(display, xdnd_selection) != source) return fail("could not own XdndSelection");

  /* The middle of the target, in root coordinates. */
  XWindowAttributes attributes;
  XGetWindowAttributes(display, target, &attributes);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                        &y, &child);

  /* The version goes in the top byte: 5 gives 0x05000000. The lowest bit stays clear, which says
     that the offered types, at most three, are all in this message; here there is one. */
  send_to_target(xdnd_enter, version << 24, (long)uri_list, 0, 0);
  /* x takes the upper 16 bits and y the lower: 400, 300 becomes 0x0190012C. The mask keeps the
     sign bits of a negative y out of x. */
  send_to_target(xdnd_position, 0, ((long)x << 16) | (y & 0xFFFF), CurrentTime, (long)xdnd_action_copy);

  int accepted = 0, finished = 0, dropped = 0, served = 0;
  XEvent event;
  /* The ten seconds count for each event, not for the whole drop, so a slow target that keeps
     answering is not cut off. */
  while (!finished && next_event(&event, 10.0)) {
    if (event.type == ClientMessage && event.xclient.message_type == xdnd_status) {
      accepted = (event.xclient.data.l[1] & 1) != 0;
      if (!accepted) return fail("the window refused the drop");
      /* A target may send more than one status, but the drop must go out once only. */
      if (!dropped) {
        send_to_target(xdnd_drop, 0, CurrentTime, 0, 0);
        dropped = 1;
      }
    } else if (event.type == SelectionRequest) {
      XSelectionRequestEvent *request = &event.xselectionrequest;
      XEvent reply;
      memset(&reply, 0, sizeof reply);
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request->requestor;
      reply.xselection.selection = request->selection;
      reply.xselection.target = request->target;
      reply.xselection.time = request->time;
      /* None tells the requestor that its request was refused; it stays so for any type but the
         URI list. A reply is sent either way, so the target is not left waiting. */
      reply.xselection.property = None;
      if (request->target == uri_list) {
        /* Older clients may leave the property out; by convention the data then goes into a
           property named after the requested type. */
        Atom property = request->property != None ? request->property : request->target;
        XChangeProperty(display, request->requestor, property, uri_list, 8, PropModeReplace, (unsigned char *)uri,
                        (int)strlen(uri));
        /* The data is stored before the notice goes out, so it is there when the target comes to
           read it. */
        reply.xselection.property = property;
        served = 1;
      }
      XSendEvent(display, request->requestor, False, NoEventMask, &reply);
      XFlush(display);
    } else if (event.type == ClientMessage && event.xclient.message_type == xdnd_finished) {
      finished = 1;
    }
  }
  free(uri);
  XCloseDisplay(display);
  /* Checked in the order of the protocol, so the message names the first stage that was not
     reached. */
  if (!dropped) return fail("the window never answered the drag");
  if (!served) return fail("the window never asked for the file");
  if (!finished) return fail("the window never finished the drop");
  return 0;
}
