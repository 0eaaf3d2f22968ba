-- Builds an Ardour session in which an LV2 plug-in plays a MIDI region and
-- an audio file, for ardour7-export to render:
--
--   ardour7-lua build_session.lua SESSION_DIR PLUGIN_URI AUDIO_FILE CHANNELS FRAMES EVENTS RATE
--
-- An audio track "source" plays AUDIO_FILE (an absolute path, CHANNELS
-- channels, FRAMES frames at RATE) into the audio inputs of a MIDI track
-- "looper", whose plug-in is PLUGIN_URI and whose MIDI region plays EVENTS:
-- one message a line, "FRAME STATUS DATA1 [DATA2]". Everything between the
-- file and the export passes samples unchanged: unity gains, panners
-- bypassed, no fades, and a tempo at which one MIDI tick is one sample.
-- Ardour 7.3 has no call that makes a region headless, so the regions, the
-- MIDI file and the session range are written into the saved session file.
-- Prints "BUILD-OK" at the end; an error exits 2 with "BUILD-ERROR: ...".

local function die(message) print("BUILD-ERROR: " .. message); os.exit(2) end

if #arg ~= 7 then die("usage: SESSION_DIR PLUGIN_URI AUDIO_FILE CHANNELS FRAMES EVENTS RATE") end
local dir, uri, audioFile = arg[1], arg[2], arg[3]
local channels = math.tointeger(tonumber(arg[4]))
local frames = math.tointeger(tonumber(arg[5]))
local eventsFile = arg[6]
local rate = math.tointeger(tonumber(arg[7]))
local name = "render"

local events = {}
for line in io.lines(eventsFile) do
  local fields = {}
  for word in line:gmatch("%S+") do fields[#fields + 1] = math.tointeger(tonumber(word)) end
  if #fields >= 3 then
    if fields[1] < 0 or fields[1] >= frames then die("event at " .. fields[1] .. " outside the range") end
    events[#events + 1] = { frame = fields[1], bytes = { fields[2], fields[3], fields[4] } }
  end
end
table.sort(events, function(a, b) return a.frame < b.frame end)

-- The dummy backend's "Silence" device: its other devices are signal generators.
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if not backend or backend:isnil() then die("no dummy backend") end
backend:set_device_name("Silence")
backend:set_sample_rate(rate)
backend:set_buffer_size(1024)
if AudioEngine:start(false) ~= 0 then die("the audio engine did not start") end
if not create_session(dir, name, rate) then die("cannot create the session in " .. dir) end

local config = Session:cfg()
config:set_use_region_fades(false)
config:set_use_transport_fades(false)
config:set_use_monitor_fades(false)

-- One tick (1/1920 of a quarter) is one sample at this tempo.
local bpm = 60.0 * rate / 1920.0
local tempoMap = Temporal.TempoMap.write_copy()
tempoMap:set_tempo(Temporal.Tempo(bpm, bpm, 4), Temporal.timepos_t(0))
Temporal.TempoMap.update(tempoMap)

local AUDIO = ARDOUR.DataType("audio")
local MIDI = ARDOUR.DataType("midi")
local NO_GROUP = PBD.GroupControlDisposition.NoGroup

local source = Session:new_audio_track(channels, channels, nil, 1, "source",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
-- Made without strict I/O: adding audio inputs to a MIDI track with it
-- aborts Ardour 7.3. Strict I/O is set once the plug-in is in place.
local looper = Session:new_midi_track(ARDOUR.ChanCount(MIDI, 1), ARDOUR.ChanCount(AUDIO, 2), false,
  ARDOUR.PluginInfo(), nil, nil, 1, "looper", ARDOUR.PresentationInfo.max_order,
  ARDOUR.TrackMode.Normal, true):front()
for _ = 1, channels do
  if looper:input():add_port("", nil, AUDIO) ~= 0 then die("cannot add an audio input") end
end
local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
if plugin:isnil() then die("LV2 plug-in " .. uri .. " not found on LV2_PATH") end
if not looper:add_processor_by_index(plugin, 0, nil, true) then die("cannot add the plug-in") end
looper:set_strict_io(true)

source:input():disconnect_all(nil)
source:output():disconnect_all(nil)
looper:input():disconnect_all(nil)
looper:output():disconnect_all(nil)
for i = 0, channels - 1 do
  source:output():audio(i):connect(looper:input():audio(i):name())
end
for i = 0, 1 do
  looper:output():audio(i):connect(Session:master_out():input():audio(i):name())
end
for _, route in ipairs({ source, looper, Session:master_out() }) do
  route:gain_control():set_value(1, NO_GROUP)
  route:trim_control():set_value(1, NO_GROUP)
  route:panner_shell():set_bypassed(true)
end

Session:save_state("", false, false, false)
local sourcePlaylist = source:playlist():to_stateful():id():to_s()
local looperPlaylist = looper:playlist():to_stateful():id():to_s()
close_session()

-- The MIDI file: format 0, 1920 ticks a quarter, one tick a sample, at the
-- session's tempo written in it too, for players that read it (vstrender).
local microsecondsPerQuarter = math.tointeger(1920 * 1000000 // rate)
if microsecondsPerQuarter * rate ~= 1920 * 1000000 then die("no whole tempo at " .. rate .. " Hz") end
local function variableLength(n)
  local bytes = { n & 0x7f }
  n = n >> 7
  while n > 0 do table.insert(bytes, 1, (n & 0x7f) | 0x80); n = n >> 7 end
  return string.char(table.unpack(bytes))
end
local track, last = { "\x00\xff\x51\x03" .. string.pack(">I3", microsecondsPerQuarter) }, 0
for _, event in ipairs(events) do
  local status = event.bytes[1]
  local length = ({ [0x80] = 3, [0x90] = 3, [0xa0] = 3, [0xb0] = 3, [0xc0] = 2, [0xd0] = 2, [0xe0] = 3 })[status & 0xf0]
  if not length then die("unsupported status " .. status) end
  track[#track + 1] = variableLength(event.frame - last) ..
      string.char(table.unpack({ status, event.bytes[2] or 0, event.bytes[3] or 0 }, 1, length))
  last = event.frame
end
track[#track + 1] = variableLength(frames - last) .. "\xff\x2f\x00"
local body = table.concat(track)
local midiName = "events.mid"
local folder = dir:gsub("/+$", ""):match("([^/]+)$")
local midiPath = dir .. "/interchange/" .. folder .. "/midifiles/" .. midiName
local midiOut = assert(io.open(midiPath, "wb"))
midiOut:write("MThd" .. string.pack(">I4I2I2I2", 6, 0, 1, 1920) .. "MTrk" .. string.pack(">I4", #body) .. body)
midiOut:close()

-- The regions, written into the session file.
local path = dir .. "/" .. name .. ".ardour"
local file = assert(io.open(path, "rb")); local xml = file:read("a"); file:close()
local idCounter = math.tointeger(tonumber(xml:match('id%-counter="(%d+)"')))
local function newId() idCounter = idCounter + 1; return tostring(idCounter) end
local superclockPerSample = math.tointeger(Temporal.superclock_ticks_per_second() // rate)
local function audioTime(samples) return "a" .. math.tointeger(samples * superclockPerSample) end
local function escaped(text)
  return (text:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;"):gsub('"', "&quot;"))
end

local common = 'muted="0" opaque="1" locked="0" video-locked="0" automatic="0" whole-file="%s" ' ..
  'import="0" external="0" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" ' ..
  'position-locked="0" valid-transients="0" start="%s" length="%s" sync-position="%s" ' ..
  'ancestral-start="%s" ancestral-length="%s" stretch="1" shift="1" layering-index="0" tags="" contents="0"'

-- The audio file, used where it is, one source for each channel.
local sources, sourceAttributes = {}, {}
for c = 0, channels - 1 do
  local id = newId()
  sources[#sources + 1] = string.format('<Source name="%s" type="audio" flags="" id="%s" ' ..
    'natural-position="a0" origin="" channel="%d" gain="1"/>', escaped(audioFile), id, c)
  sourceAttributes[#sourceAttributes + 1] = string.format('source-%d="%s" master-source-%d="%s"', c, id, c, id)
end
local function audioRegion(whole)
  return string.format('<Region name="source%s" ' .. common .. ' envelope-active="0" default-fade-in="0" ' ..
    'default-fade-out="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1" id="%s" type="audio" ' ..
    'first-edit="nothing" %s channels="%d"/>', whole and "" or ".1", whole and "1" or "0", "a0",
    audioTime(frames) .. "@a0", "a0", "a0", "a0@a0", newId(), table.concat(sourceAttributes, " "), channels)
end

-- Every controller the events use plays as a step, not a ramp.
local midiId = newId()
local discrete, seen = {}, {}
for _, event in ipairs(events) do
  if event.bytes[1] & 0xf0 == 0xb0 then
    local parameter = string.format("midicc-%d-%d", event.bytes[1] & 0x0f, event.bytes[2])
    if not seen[parameter] then
      seen[parameter] = true
      discrete[#discrete + 1] = string.format('<InterpolationStyle parameter="%s" style="Discrete"/>', parameter)
    end
  end
end
sources[#sources + 1] = string.format('<Source name="%s" type="midi" flags="Writable,CanRename" id="%s" ' ..
  'natural-position="a0" origin="">%s</Source>', midiName, midiId, table.concat(discrete))
local function midiRegion(whole)
  return string.format('<Region name="events%s" ' .. common .. ' id="%s" type="midi" first-edit="nothing" ' ..
    'source-0="%s" master-source-0="%s"/>', whole and "" or ".1", whole and "1" or "0", "b0",
    "b" .. frames .. "@b0", "b0", "b0", "b0@b0", newId(), midiId, midiId)
end

local function replaceOnce(pattern, replacement)
  local count
  xml, count = xml:gsub(pattern, function() return replacement end, 1)
  if count ~= 1 then die("no " .. pattern .. " in the session file") end
end
replaceOnce("<Sources/>", "<Sources>" .. table.concat(sources) .. "</Sources>")
replaceOnce("<Regions/>", "<Regions>" .. audioRegion(true) .. midiRegion(true) .. "</Regions>")
local function fillPlaylist(id, region)
  local count
  xml, count = xml:gsub('(<Playlist id="' .. id .. '"[^>]-)/>',
    function(head) return head .. ">" .. region .. "</Playlist>" end, 1)
  if count ~= 1 then die("no empty playlist " .. id .. " in the session file") end
end
fillPlaylist(sourcePlaylist, audioRegion(false))
fillPlaylist(looperPlaylist, midiRegion(false))
replaceOnce("<Locations/>", string.format('<Locations><Location id="%s" name="session" start="a0" ' ..
  'end="%s" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>', newId(), audioTime(frames)))
xml = xml:gsub('id%-counter="%d+"', 'id-counter="' .. (idCounter + 1) .. '"', 1)

file = assert(io.open(path, "wb")); file:write(xml); file:close()
print("BUILD-OK " .. path)
