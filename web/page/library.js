// JavaScript that the page's program links (emcc --js-library): SDL's browser audio resumes the
// audio context on the first touch or click through autoResumeAudioContext and calls back
// through dynCall, which the linker would otherwise leave out.
mergeInto(LibraryManager.library, {
  skewer_keep_audio__deps: ['$autoResumeAudioContext', '$dynCall'],
  skewer_keep_audio: function () {},
});
