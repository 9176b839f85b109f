// The game's music in the page: the pieces' recordings (music/XXXXXXXX.mp3, named by the
// CRC-32 of each piece's MIDI file, each as long as its piece) played through Web Audio, one
// at a time, looping. midiplayer_web.cpp starts and stops them as the game asks.
//
// The chain is source -> gain -> analyser -> destination; the analyser lets the page (and
// its tests) hear whether music sounds. The browser keeps the audio suspended until the
// player first presses a key or clicks: the context is resumed then.
if (typeof window !== 'undefined') {
  Module.kelporanMusic = (function () {
    var music = {
      context: null,
      gain: null,
      analyser: null,
      playing: 0,      // the CRC of the piece meant to sound, 0 when none
      source: null,
      buffers: {},     // CRC -> decoded AudioBuffer, or the Promise of it
      generation: 0,   // tells a start from the starts that came after it
      volume: 1,       // the game's music level, 0 to 1
    };

    function context() {
      if (music.context) return music.context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      music.context = new Context();
      music.gain = music.context.createGain();
      music.gain.gain.value = music.volume;
      music.analyser = music.context.createAnalyser();
      music.analyser.fftSize = 2048;
      music.gain.connect(music.analyser);
      music.analyser.connect(music.context.destination);
      var resume = function () {
        if (music.context.state === 'suspended') music.context.resume();
      };
      ['keydown', 'mousedown', 'pointerdown', 'touchstart'].forEach(function (type) {
        window.addEventListener(type, resume, true);
      });
      resume();
      return music.context;
    }

    function name(crc) {
      return 'music/' + ('0000000' + crc.toString(16)).slice(-8) + '.mp3';
    }

    function load(crc) {
      var have = music.buffers[crc];
      if (have) return Promise.resolve(have);
      var ctx = context();
      var promise = fetch(name(crc))
        .then(function (response) {
          if (!response.ok) throw new Error(name(crc) + ': ' + response.status);
          return response.arrayBuffer();
        })
        .then(function (bytes) {
          return new Promise(function (resolve, reject) { ctx.decodeAudioData(bytes, resolve, reject); });
        })
        .then(function (buffer) {
          music.buffers[crc] = buffer;
          return buffer;
        }, function (error) {
          delete music.buffers[crc];
          throw error;
        });
      music.buffers[crc] = promise;
      return promise;
    }

    function silence() {
      if (!music.source) return;
      try { music.source.stop(); } catch (e) {}
      music.source.disconnect();
      music.source = null;
    }

    music.play = function (crc, rate) {
      silence();
      var generation = ++music.generation;
      music.playing = crc;
      if (!context()) return;
      load(crc).then(function (buffer) {
        if (generation !== music.generation) return;
        var source = music.context.createBufferSource();
        source.buffer = buffer;
        // The recording is the piece, cut where the desktop starts it again: it loops whole.
        source.loop = true;
        source.playbackRate.value = rate;
        source.connect(music.gain);
        source.start();
        music.source = source;
      }, function (error) {
        if (generation !== music.generation) return;
        console.error('vodrelsh: the music cannot be played: ' + error);
      });
    };

    // The level the game's options give the music; it stays through starts and stops.
    music.setVolume = function (gain) {
      music.volume = gain;
      if (music.gain) music.gain.gain.value = gain;
    };

    music.stop = function () {
      ++music.generation;
      music.playing = 0;
      silence();
    };

    // How loud the music sounds now (the largest sample of the analyser's last block).
    music.level = function () {
      if (!music.analyser) return 0;
      var data = new Float32Array(music.analyser.fftSize);
      music.analyser.getFloatTimeDomainData(data);
      var peak = 0;
      for (var i = 0; i < data.length; ++i) peak = Math.max(peak, Math.abs(data[i]));
      return peak;
    };

    return music;
  })();
}
