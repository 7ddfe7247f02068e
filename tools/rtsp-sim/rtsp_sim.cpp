// vantora-rtsp-sim: a network camera on 127.0.0.1 for the camera tests and benches. It serves a generated
// test picture as MJPEG over RTP at "/stream1" and "/stream2" (port 0: the URL is the first line it prints)
// and can misbehave as cameras do:
//   --user U --password P   ask for these credentials (basic authentication)
//   --refuse /stream1       do not serve this mount (repeatable)
//   --never                 send no frame at all (the session opens)
//   --first-frame-ms N      hold the first frame back this long after a client plays
//   --garbage-ms N          for this long after a client plays, send frames without their quantisation
//                           tables (the player reports errors and shows nothing), then good ones
//   --size WxH              the picture's size (640x360)
// Commands on standard input, one a line: "stall" (frames stop, the session stays), "flow" (frames again),
// "end" (end of stream). The tests end it by its pid.
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_stalled{false};
std::atomic<gint64> g_holdUntil{0};  // monotonic µs; 0: no hold
gint64 g_firstFrameMs = 0;
gint64 g_garbageMs = 0;
std::atomic<gint64> g_garbageUntil{0};
std::vector<GstElement*> g_pipelines;

// Takes the quantisation tables out of the first packet of each frame: the player reports an error per
// frame and shows nothing until good packets come.
gboolean spoilPacket(GstBuffer** buffer, guint, gpointer) {
  *buffer = gst_buffer_make_writable(*buffer);
  GstMapInfo map;
  if (!gst_buffer_map(*buffer, &map, GST_MAP_READWRITE)) return TRUE;
  guint8* d = map.data;
  gsize offset = map.size > 12 ? 12 + 4 * gsize(d[0] & 0x0F) : map.size;
  if ((d[0] & 0x10) && offset + 4 <= map.size) offset += 4 + 4 * ((gsize(d[offset + 2]) << 8) | d[offset + 3]);
  // The first fragment of a frame: dynamic tables announced, none given.
  const bool first = offset + 12 <= map.size && d[offset + 1] == 0 && d[offset + 2] == 0 && d[offset + 3] == 0;
  if (first) {
    d[offset + 5] = 255;
    d[offset + 10] = 0;
    d[offset + 11] = 0;
  }
  gst_buffer_unmap(*buffer, &map);
  return TRUE;
}

GstPadProbeReturn garbage(GstPad*, GstPadProbeInfo* info, gpointer) {
  const gint64 until = g_garbageUntil.load();
  if (until == 0 || g_get_monotonic_time() >= until) return GST_PAD_PROBE_OK;
  if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
    GstBufferList* list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    GST_PAD_PROBE_INFO_DATA(info) = list;
    gst_buffer_list_foreach(list, spoilPacket, nullptr);
  } else {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    spoilPacket(&buffer, 0, nullptr);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
  }
  return GST_PAD_PROBE_OK;
}

GstPadProbeReturn gate(GstPad*, GstPadProbeInfo*, gpointer) {
  if (g_stalled.load()) return GST_PAD_PROBE_DROP;
  const gint64 until = g_holdUntil.load();
  if (until != 0 && g_get_monotonic_time() < until) return GST_PAD_PROBE_DROP;
  return GST_PAD_PROBE_OK;
}

void onConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer) {
  GstElement* element = gst_rtsp_media_get_element(media);
  GstElement* pay = gst_bin_get_by_name(GST_BIN(element), "pay0");
  if (pay) {
    GstPad* sink = gst_element_get_static_pad(pay, "sink");
    gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_BUFFER, gate, nullptr, nullptr);
    gst_object_unref(sink);
    GstPad* src = gst_element_get_static_pad(pay, "src");
    gst_pad_add_probe(src, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), garbage, nullptr,
                      nullptr);
    gst_object_unref(src);
    gst_object_unref(pay);
  }
  if (g_firstFrameMs > 0) g_holdUntil = g_get_monotonic_time() + g_firstFrameMs * 1000;
  if (g_garbageMs > 0) g_garbageUntil = g_get_monotonic_time() + g_garbageMs * 1000;
  g_pipelines.push_back(element);  // kept for "end"
}

gboolean onCommand(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF) return FALSE;
  if (line) {
    const std::string command = g_strstrip(line);
    if (command == "stall") g_stalled = true;
    if (command == "flow") g_stalled = false;
    if (command == "end") {
      for (GstElement* pipeline : g_pipelines) gst_element_send_event(pipeline, gst_event_new_eos());
    }
    std::fprintf(stdout, "ok %s\n", command.c_str());
    std::fflush(stdout);
    g_free(line);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  std::string user, password;
  std::vector<std::string> refused;
  int width = 640, height = 360;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--user") user = next();
    else if (a == "--password") password = next();
    else if (a == "--refuse") refused.push_back(next());
    else if (a == "--never") g_stalled = true;
    else if (a == "--first-frame-ms") g_firstFrameMs = std::atoll(next().c_str());
    else if (a == "--garbage-ms") g_garbageMs = std::atoll(next().c_str());
    else if (a == "--size") std::sscanf(next().c_str(), "%dx%d", &width, &height);
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  GstRTSPServer* server = gst_rtsp_server_new();
  gst_rtsp_server_set_address(server, "127.0.0.1");
  gst_rtsp_server_set_service(server, "0");

  if (!user.empty()) {
    GstRTSPAuth* auth = gst_rtsp_auth_new();
    GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
    gchar* basic = gst_rtsp_auth_make_basic(user.c_str(), password.c_str());
    gst_rtsp_auth_add_basic(auth, basic, token);
    g_free(basic);
    gst_rtsp_token_unref(token);
    gst_rtsp_server_set_auth(server, auth);
    g_object_unref(auth);
  }

  const std::string launch = "( videotestsrc is-live=true pattern=smpte ! video/x-raw,format=I420,width=" + std::to_string(width) +
                             ",height=" + std::to_string(height) +
                             ",framerate=15/1 ! jpegenc quality=70 ! rtpjpegpay name=pay0 pt=26 )";
  GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
  for (const char* path : {"/stream1", "/stream2"}) {
    bool skip = false;
    for (const auto& r : refused) skip = skip || r == path;
    if (skip) continue;
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, launch.c_str());
    gst_rtsp_media_factory_set_shared(factory, FALSE);
    gst_rtsp_media_factory_set_protocols(factory, GST_RTSP_LOWER_TRANS_TCP);
    g_signal_connect(factory, "media-configure", G_CALLBACK(onConfigure), nullptr);
    if (!user.empty()) {
      gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                      GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    }
    gst_rtsp_mount_points_add_factory(mounts, path, factory);
  }
  g_object_unref(mounts);

  if (gst_rtsp_server_attach(server, nullptr) == 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::fprintf(stdout, "rtsp://127.0.0.1:%d\n", gst_rtsp_server_get_bound_port(server));
  std::fflush(stdout);

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), onCommand, nullptr);
  g_main_loop_run(loop);
  return 0;
}
