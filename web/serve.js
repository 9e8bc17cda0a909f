// Serves a site folder on 127.0.0.1 with the types a page needs (application/wasm for the
// program, application/manifest+json for the manifest), for `make web` and the browser tests.
//
//   node web/serve.js FOLDER [PORT]        (PORT 0 or none: any free port; the URL is printed)
//
// From a test: const { serve } = require('../../web/serve.js'); const server = await serve(dir);
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Starts serving `folder` on 127.0.0.1:`port`; resolves to the server, with its `url`.
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {  // nothing outside the folder
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.url = 'http://127.0.0.1:' + server.address().port + '/';
      resolve(server);
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node web/serve.js SITE-FOLDER [PORT]  (the folder must hold index.html)');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then((server) => {
    console.log('Serving ' + path.resolve(folder) + ' at ' + server.url + ' (Ctrl+C stops)');
  }, (error) => {
    console.error('cannot serve on port ' + port + ': ' + error.message);
    process.exit(1);
  });
}
